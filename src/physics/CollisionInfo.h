#pragma once
// What a Controller2D touched during its last Move.
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Ref.h"

// A ray hit kept across frames: the engine's hit pointers last only until the end of the frame, so
// the collider and its object are held weakly and the rest is copied. Falsy once nothing was hit
// or the collider is gone.
struct CollisionHit {
    eng::Ref<eng::Collider> collider;
    eng::Ref<eng::SceneObject> object;
    eng::Vec2 point;
    eng::Vec2 normal;
    float distance = 0;
    float fraction = 0;

    CollisionHit() = default;
    explicit CollisionHit(const eng::RaycastHit& h)
        : collider(h.collider), object(h.object), point(h.point), normal(h.normal), distance(h.distance),
          fraction(h.fraction) {}
    explicit operator bool() const { return bool(collider); }
};

struct CollisionInfo {
    bool above = false, below = false; // against the owner's gravity (swapped with inverseGravity)
    bool left = false, right = false;
    // The hit that last stopped the box, sideways or vertically. Not cleared by Reset, so it may be
    // older than the last Move.
    CollisionHit ClosestHit;
    bool climbingSlope = false;
    bool descendingSlope = false;
    float slopeAngle = 0, slopeAngleOld = 0; // degrees
    eng::Vec3 velocityOld;                   // the displacement asked for by the last Move
    int faceDir = 1;                         // last horizontal direction of motion
    bool fallingThroughPlatform = false;     // one-way platforms are ignored while set

    void Reset() {
        above = below = false;
        left = right = false;
        climbingSlope = descendingSlope = false;
        slopeAngleOld = slopeAngle;
        slopeAngle = 0;
    }
};
