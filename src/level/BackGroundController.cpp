/*
 * Scrolls three background layers by shifting their texture offsets in proportion to how far a
 * followed object has moved horizontally. The first frame records the starting x, and each later
 * pass works from the total distance since then, so rounding errors do not build up.
 */
#include "level/BackGroundController.h"

#include "level/CameraFollow.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/TypeBuilder.h"

#include <cmath>

void BackGroundController::describe(eng::TypeBuilder<BackGroundController>& t) {
    // Runs after CameraFollow, so the layers use the camera position of this frame and not the
    // previous one.
    t.executionOrder(CameraFollow::kExecutionOrder + 10);
    t.field("Background", &BackGroundController::Background);
    t.field("Midground", &BackGroundController::Midground);
    t.field("Forceground", &BackGroundController::Forceground);
    t.field("speedBG", &BackGroundController::speedBG);
    t.field("speedMG", &BackGroundController::speedMG);
    t.field("speedFG", &BackGroundController::speedFG);
    t.field("target", &BackGroundController::target);
}
ENG_REGISTER_COMPONENT(BackGroundController)

void BackGroundController::ScrollX(eng::SpriteRenderer* renderer, float distance, float speed) {
    if (!renderer) return;
    eng::Vec2 offset = renderer->textureOffset();
    // Keeps only the fraction, since whole texture widths look the same when the texture repeats:
    // distance 25 at speed 0.1 gives 2.5, stored as 0.5; distance -25 gives -0.5.
    offset.x = std::fmod(distance * speed, 1.0f);
    renderer->setTextureOffset(offset);
}

eng::SceneObject* BackGroundController::followed() {
    if (!target)
        if (eng::Camera* main = eng::Camera::main()) target = &main->gameObject();
    return target.get();
}

void BackGroundController::onFirstFrame() {
    if (eng::SceneObject* t = followed()) startPosX = t->transform().position().x;
}

void BackGroundController::afterUpdate() {
    eng::SceneObject* t = followed();
    if (!t) return;
    const float moved = t->transform().position().x - startPosX;
    ScrollX(Background.get(), moved, speedBG);
    ScrollX(Midground.get(), moved, speedMG);
    ScrollX(Forceground.get(), moved, speedFG);
}
