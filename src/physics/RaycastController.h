#pragma once
// The ray layout shared by the box mover (Controller2D) and the moving platforms
// (PlatformController): rays start on the edges of the owner's box collider, inset by skinWidth so
// that a box resting flush on a surface still finds it, and are spread evenly over each side.
#include "platform/math/Vec2.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/QueryFilter.h"
#include "platform/scene/Component.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/Ref.h"

// The four corners of the owner's box in world space, shrunk by skinWidth on every side.
struct RaycastOrigins {
    eng::Vec2 topLeft, topRight;
    eng::Vec2 bottomLeft, bottomRight;
};

class RaycastController : public eng::Component {
    ENG_COMPONENT(RaycastController)
public:
    // Every ray starts this far inside the box and adds it back to its length.
    static constexpr float skinWidth = 0.015f;

    eng::LayerMask collisionMask;           // vertical, slope and ground-ahead rays
    eng::LayerMask collisionMaskHorizontal; // sideways rays; copied from collisionMask when created
    int horizontalRayCount = 4;             // raised to at least 2 before use
    int verticalRayCount = 4;
    float horizontalRaySpacing = 0;
    float verticalRaySpacing = 0;
    eng::Ref<eng::BoxCollider> boxcollider; // the owner's own when not set
    RaycastOrigins raycastOrigins;

    // Both read the box's current bounds, so the box may change size or place between calls.
    void CalculateRaySpacing();
    void UpdateRaycastOrigins();

protected:
    void onCreate() override;
    // The box the rays start from; logs once and returns nullptr when the owner has none.
    eng::BoxCollider* box();
    // The queries of every controller skip the owner's own colliders and triggers: zones, ladders
    // and pickups never stop a character.
    eng::QueryFilter rayFilter() const;

private:
    bool missingBoxReported_ = false;
};
