/*
 * Copies a position onto its object in every after-update step, taken from the player or the main
 * camera. When that source is missing, the object stays where it was.
 */
#include "level/FollowTarget.h"

#include "core/GameManager.h"
#include "level/CameraFollow.h"
#include "platform/render/Camera.h"
#include "platform/scene/TypeBuilder.h"

void FollowTarget::describe(eng::TypeBuilder<FollowTarget>& t) {
    t.executionOrder(CameraFollow::kExecutionOrder + 10);
    t.field("followTarget", &FollowTarget::followTarget);
}
ENG_REGISTER_COMPONENT(FollowTarget)

void FollowTarget::afterUpdate() {
    if (followTarget == Target::Player) {
        GameManager* gm = GameManager::Instance();
        // Asked for anew each time, so a replaced player is picked up. Its z is copied too, unlike
        // the camera's.
        if (eng::SceneObject* player = gm ? gm->playerObject() : nullptr)
            transform().setPosition(player->transform().position());
        return;
    }
    if (eng::Camera* main = eng::Camera::main()) {
        const eng::Vec3 p = main->transform().position();
        transform().setPosition({p.x, p.y, 0});
    }
}
