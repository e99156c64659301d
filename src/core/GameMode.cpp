#include "core/GameMode.h"

#include "core/FrameTimeReadout.h"
#include "core/FullScreenRequest.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"

namespace {

eng::Ref<GameMode>& instanceSlot() {
    static eng::Ref<GameMode> instance;
    return instance;
}

} // namespace

void GameMode::describe(eng::TypeBuilder<GameMode>& t) {
    t.field("showInfor", &GameMode::showInfor);
    t.field("setFPS", &GameMode::setFPS);
    t.field("setScreenResolution", &GameMode::setScreenResolution);
    t.field("screenResolution", &GameMode::screenResolution);
    t.field("totalLevel", &GameMode::totalLevel);
}
ENG_REGISTER_COMPONENT(GameMode)

GameMode* GameMode::Instance() { return instanceSlot().get(); }

void GameMode::onCreate() {
    // The first scene opened again (a restart from a menu): the run keeps the one it has, rather
    // than collecting a second display and a second frame-rate setter.
    if (GameMode* kept = Instance(); kept && kept != this) {
        eng::Log::info("GameMode '{}': one is kept already; this one is removed", name());
        duplicate_ = true;
        eng::destroy(gameObject());
        return;
    }
    instanceSlot() = this;
    eng::Engine::current().keepAcrossLoads(gameObject());
}

void GameMode::onFirstFrame() {
    if (duplicate_) return;
    eng::Time::setTargetFrameRate(setFPS);
    // The screen never sleeps: the window turns the screen saver off for the whole run.
    if (setScreenResolution) {
        requestedHeight = int(screenResolution.y);
        requestedWidth = full_screen_request::widthForHeight(requestedHeight);
        full_screen_request::request(requestedWidth, requestedHeight);
    }
}

void GameMode::onGui(eng::Gui& gui) {
    if (!showInfor || duplicate_) return;
    deltaTime = frame_time_readout::smooth(deltaTime, eng::Time::unscaledDeltaTime());
    frame_time_readout::draw(gui, deltaTime, eng::Color::white());
}
