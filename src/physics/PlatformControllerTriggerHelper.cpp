/*
 * Holds a platform back until the player rides it, by writing the platform's allowMoving gate. The
 * trigger callbacks only remember which player is inside; update decides each frame from that
 * player's ground contact and height.
 */
#include "physics/PlatformControllerTriggerHelper.h"

#include "physics/Controller2D.h"
#include "physics/PlatformController.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TypeBuilder.h"

void PlatformControllerTriggerHelper::describe(eng::TypeBuilder<PlatformControllerTriggerHelper>& t) {
    t.field("needKeepContact", &PlatformControllerTriggerHelper::needKeepContact);
    t.field("platformController", &PlatformControllerTriggerHelper::platformController);
}
ENG_REGISTER_COMPONENT(PlatformControllerTriggerHelper)

namespace {

eng::SceneObject* playerOf(eng::Collider& other) {
    // The collider may sit on a child of the player, so the parents are searched for the tag.
    for (eng::SceneObject* o = &other.gameObject(); o; o = o->parentObject())
        if (o->compareTag("Player")) return o;
    return nullptr;
}

} // namespace

void PlatformControllerTriggerHelper::onCreate() {
    if (!platformController) platformController = gameObject().getComponentInParent<PlatformController>();
    // The platform waits for its first rider, also when it is to keep moving after that.
    if (PlatformController* platform = platformController.get()) platform->allowMoving = false;
}

void PlatformControllerTriggerHelper::onTriggerEnter(eng::Collider& other) {
    if (eng::SceneObject* p = playerOf(other)) {
        player_ = p;
        isDetectPlayer = true;
    }
}

void PlatformControllerTriggerHelper::onTriggerExit(eng::Collider& other) {
    if (eng::SceneObject* p = playerOf(other); p && p == player_.get()) {
        player_.reset();
        isDetectPlayer = false;
    }
}

void PlatformControllerTriggerHelper::update() {
    PlatformController* platform = platformController.get();
    if (!platform) return;
    // Without needKeepContact an open gate is never closed again from here.
    if (!needKeepContact && platform->allowMoving) return; // started once: keeps going for good

    bool rides = false;
    if (eng::SceneObject* p = player_.get(); p && isDetectPlayer) {
        auto* controller = p->getComponent<Controller2D>();
        // Height tells riding from standing beside or under the platform: with its origin at y 2,
        // a grounded player at 2.5 rides and one at 1.5 does not.
        rides = controller && controller->collisions.below &&
                p->transform().position().y > platform->transform().position().y;
    }
    // A player destroyed inside the trigger leaves the Ref empty, so the flag is cleared here as
    // well.
    if (!player_) isDetectPlayer = false;
    platform->allowMoving = rides;
}
