/*
 * Applies the settings once in onFirstFrame; afterwards update maintains deltaTime and onGui only
 * reads it.
 */
#include "core/FPSDisplay.h"

#include "core/FrameTimeReadout.h"
#include "core/FullScreenRequest.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"

void FPSDisplay::describe(eng::TypeBuilder<FPSDisplay>& t) {
    t.field("setFPS", &FPSDisplay::setFPS);
    t.field("showInfor", &FPSDisplay::showInfor);
    t.field("resolution", &FPSDisplay::resolution);
}
ENG_REGISTER_COMPONENT(FPSDisplay)

void FPSDisplay::onFirstFrame() {
    eng::Time::setTargetFrameRate(setFPS);
    eng::Engine::current().keepAcrossLoads(gameObject());
    full_screen_request::request(int(resolution.x), int(resolution.y));
}

// The last result goes back in with the new frame time, so deltaTime carries the history. Unscaled
// time keeps slow motion or a pause from distorting the readout.
void FPSDisplay::update() { deltaTime = frame_time_readout::smooth(deltaTime, eng::Time::unscaledDeltaTime()); }

void FPSDisplay::onGui(eng::Gui& gui) {
    if (showInfor) frame_time_readout::draw(gui, deltaTime, eng::Color{0, 0, 0.5f, 1});
}
