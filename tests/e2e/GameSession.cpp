#include "GameSession.h"

#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/store/MemoryStore.h"

#include <SDL.h>

namespace test {

GameSession::GameSession(uint64_t seed, bool render) {
    eng::Store::setCurrent(std::make_unique<eng::MemoryStore>());
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
    eng::EngineConfig config;
    config.seed = seed;
    engine_ = std::make_unique<eng::Engine>(config);
    eng::Time::setTargetFrameRate(60);
    if (render) {
        eng::WindowConfig wc;
        wc.headless = true;
        window_ = eng::Window::create(wc);
        if (window_) renderer_ = std::make_unique<eng::Renderer>(*window_, *engine_);
    }
    input_ = std::make_unique<eng::Input>(*engine_);
    audio_ = std::make_unique<eng::Audio>(true, *engine_);
    physics_ = std::make_unique<eng::PhysicsWorld>(*engine_);
    engine_->addSystem(&animation_);
    engine_->addSystem(&tweens_);
    engine_->addSystem(&ui_); // after Input: it reads this frame's touches
    engine_->scenes().loadTable("scenes/scenes.json");
}

GameSession::~GameSession() {
    input_->stopRecording();
    // The run loop's order: the services leave the engine first; the animation, tween and UI
    // systems outlive it, since its teardown of the last scene still talks to them.
    physics_.reset();
    audio_.reset();
    input_.reset();
    renderer_.reset();
    engine_.reset();
    window_.reset();
}

bool GameSession::open(const std::string& scene) { return engine_->scenes().load(scene); }

void GameSession::step() {
    float dt = kFrame;
    if (input_->playing()) {
        if (auto recorded = input_->nextRecordedStep()) dt = *recorded;
    }
    input_->beginFrame(dt);
    engine_->tick(dt);
    ++frame_;
}

int GameSession::playToEnd(int maxFrames) {
    int n = 0;
    while (n < maxFrames && input_->playing() && !input_->playbackFinished()) {
        step();
        ++n;
    }
    return n;
}

} // namespace test
