/*
 * Lays out the rays that the derived movers cast from their box. CalculateRaySpacing sets the step
 * between rays and UpdateRaycastOrigins the corners they start from; both need a box collider and
 * leave the old values in place without one.
 */
#include "physics/RaycastController.h"

#include "platform/log/Log.h"
#include "platform/physics/QueryFilter.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>

void RaycastController::describe(eng::TypeBuilder<RaycastController>& t) {
    t.field("collisionMask", &RaycastController::collisionMask);
    t.field("horizontalRayCount", &RaycastController::horizontalRayCount);
    t.field("verticalRayCount", &RaycastController::verticalRayCount);
    t.field("boxcollider", &RaycastController::boxcollider);
}
ENG_REGISTER_COMPONENT(RaycastController)

void RaycastController::onCreate() {
    // A copy, so the sideways mask can be changed later without touching the vertical one.
    collisionMaskHorizontal = collisionMask;
    if (!boxcollider) boxcollider = gameObject().getComponent<eng::BoxCollider>();
    if (box()) {
        CalculateRaySpacing();
        UpdateRaycastOrigins();
    }
}

eng::BoxCollider* RaycastController::box() {
    if (eng::BoxCollider* b = boxcollider.get()) return b;
    // box() is asked again and again while moving, so the error is logged once per component.
    if (!missingBoxReported_) {
        missingBoxReported_ = true;
        eng::Log::error("{} on '{}': the object has no BoxCollider, so it cannot move or carry anything",
                        typeInfo().name, gameObject().name());
    }
    return nullptr;
}

eng::QueryFilter RaycastController::rayFilter() const {
    eng::QueryFilter f;
    f.ignore = &gameObject();
    f.hitTriggers = false;
    return f;
}

void RaycastController::CalculateRaySpacing() {
    eng::BoxCollider* b = box();
    if (!b) return;
    const eng::Vec2 size = b->bounds().size() - eng::Vec2{2 * skinWidth, 2 * skinWidth};
    // Two rays, one per corner, are the minimum; with one, the division below would be by zero.
    horizontalRayCount = std::max(horizontalRayCount, 2);
    verticalRayCount = std::max(verticalRayCount, 2);
    // Rays sit on both ends, so n rays have n - 1 gaps: a box 0.93 high with 4 rays gives (0.93 -
    // 0.03) / 3 = 0.3.
    horizontalRaySpacing = size.y / float(horizontalRayCount - 1);
    verticalRaySpacing = size.x / float(verticalRayCount - 1);
}

void RaycastController::UpdateRaycastOrigins() {
    eng::BoxCollider* b = box();
    if (!b) return;
    // A local copy is shrunk; the collider keeps its size.
    eng::Bounds bounds = b->bounds();
    bounds.min += eng::Vec2{skinWidth, skinWidth};
    bounds.max -= eng::Vec2{skinWidth, skinWidth};
    raycastOrigins.bottomLeft = bounds.min;
    raycastOrigins.bottomRight = {bounds.max.x, bounds.min.y};
    raycastOrigins.topLeft = {bounds.min.x, bounds.max.y};
    raycastOrigins.topRight = bounds.max;
}
