// Frames of "Level 1" headless, the way the run loop runs them: the whole level (map, player,
// camera, managers, level UI) with the player running right and jumping now and then, at a fixed
// 1/60 s step. Simulation only (no renderer: physics, scripts, animation, UI logic), and simulation
// plus the software renderer drawing each frame at 1280x720. Goal: simulation under 0.5 ms a frame.
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/store/MemoryStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Level1Frames(benchmark::State& state) {
    const bool render = state.range(0) != 0;
    eng::Store::setCurrent(std::make_unique<eng::MemoryStore>());
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
    eng::AnimationSystem animation;
    eng::TweenSystem tweens;
    eng::UiSystem ui;
    eng::EngineConfig config;
    config.seed = 1;
    auto engine = std::make_unique<eng::Engine>(config);
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Renderer> renderer;
    if (render) {
        eng::WindowConfig wc;
        wc.headless = true;
        window = eng::Window::create(wc);
        if (!window) {
            state.SkipWithError("no headless window");
            return;
        }
        renderer = std::make_unique<eng::Renderer>(*window, *engine);
    }
    auto input = std::make_unique<eng::Input>(*engine);
    auto audio = std::make_unique<eng::Audio>(true, *engine);
    auto physics = std::make_unique<eng::PhysicsWorld>(*engine);
    engine->addSystem(&animation);
    engine->addSystem(&tweens);
    engine->addSystem(&ui);
    eng::Time::setTargetFrameRate(60);
    if (!engine->scenes().loadTable("scenes/scenes.json") || !engine->scenes().load("Level 1")) {
        state.SkipWithError("cannot open Level 1");
        return;
    }
    auto key = [&](eng::InputEvent::Type type, eng::KeyCode code) {
        eng::InputEvent e;
        e.type = type;
        e.key = code;
        input->queue(e);
    };
    // Past the start banner, then running right.
    for (int i = 0; i < 120; ++i) {
        input->beginFrame(kFrame);
        engine->tick(kFrame);
    }
    key(eng::InputEvent::Type::KeyDown, SDLK_RIGHT);
    int frame = 0;
    for (auto _ : state) {
        if (frame % 90 == 0) key(eng::InputEvent::Type::KeyDown, SDLK_SPACE);
        if (frame % 90 == 20) key(eng::InputEvent::Type::KeyUp, SDLK_SPACE);
        input->beginFrame(kFrame);
        engine->tick(kFrame);
        ++frame;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    physics.reset();
    audio.reset();
    input.reset();
    renderer.reset();
    engine.reset();
}
BENCHMARK(Level1Frames)->ArgName("render")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    eng::Log::setMinimumLevel(eng::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
