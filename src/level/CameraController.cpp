/*
 * Each frame moves the object part of the way towards a point beside its target, which is looked
 * up by name on the first frame if none was set.
 */
#include "level/CameraController.h"

#include "platform/math/Mathf.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeBuilder.h"

void CameraController::describe(eng::TypeBuilder<CameraController>& t) {
    t.field("target", &CameraController::target);
    t.field("trackingSpeed", &CameraController::trackingSpeed);
}
ENG_REGISTER_COMPONENT(CameraController)

void CameraController::onFirstFrame() {
    if (!target) target = gameObject().scene().find("Character");
}

void CameraController::update() {
    eng::SceneObject* t = target.get();
    if (!t) return;
    const eng::Vec3 p = t->transform().position();
    const eng::Vec3 goal{p.x + kAheadX, p.y, kZ};
    // At trackingSpeed 2 and a 0.02 s frame, the step is 2 * 3 * 0.02 = 0.12 of the remaining gap,
    // on z as well.
    transform().setPosition(eng::Mathf::lerp(transform().position(), goal, trackingSpeed * 3 * eng::Time::deltaTime()));
}
