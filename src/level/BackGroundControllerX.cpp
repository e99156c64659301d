/*
 * Scrolls three background layers by how far the main camera has moved sideways since the first
 * frame. The start x is taken once; afterwards both the frame hook and the physics hook run, and
 * timeBase lets one of them through to scroll(), which passes the same distance to each layer with
 * its own rate.
 */
#include "level/BackGroundControllerX.h"

#include "level/BackGroundController.h"
#include "level/CameraFollow.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/TypeBuilder.h"

void BackGroundControllerX::describe(eng::TypeBuilder<BackGroundControllerX>& t) {
    t.executionOrder(CameraFollow::kExecutionOrder + 10);
    t.field("Background", &BackGroundControllerX::Background);
    t.field("Midground", &BackGroundControllerX::Midground);
    t.field("Forceground", &BackGroundControllerX::Forceground);
    t.field("speedBG", &BackGroundControllerX::speedBG);
    t.field("speedMG", &BackGroundControllerX::speedMG);
    t.field("speedFG", &BackGroundControllerX::speedFG);
    t.field("timeBase", &BackGroundControllerX::timeBase);
}
ENG_REGISTER_COMPONENT(BackGroundControllerX)

void BackGroundControllerX::onFirstFrame() {
    // Without a main camera at this point startPosX stays 0, and later distances count from the
    // world origin.
    if (eng::Camera* main = eng::Camera::main()) startPosX = main->transform().position().x;
}

void BackGroundControllerX::afterUpdate() {
    if (timeBase == TimeBase::EveryFrame) scroll();
}

void BackGroundControllerX::physicsStep() {
    if (timeBase == TimeBase::EveryPhysicsStep) scroll();
}

void BackGroundControllerX::scroll() {
    eng::Camera* main = eng::Camera::main();
    if (!main) return;
    // Measured from the start rather than summed per call, so a skipped call causes no drift.
    const float moved = main->transform().position().x - startPosX;
    BackGroundController::ScrollX(Background.get(), moved, speedBG);
    BackGroundController::ScrollX(Midground.get(), moved, speedMG);
    BackGroundController::ScrollX(Forceground.get(), moved, speedFG);
}
