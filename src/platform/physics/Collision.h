#pragma once
// A solid contact reported to a dynamic body's object and to what it touched, seen from the side
// that receives it.
#include "platform/math/Vec2.h"

namespace eng {

class Collider;
class Rigidbody;
class SceneObject;

struct Collision {
    Collider* collider = nullptr;      // the other side's collider
    Collider* otherCollider = nullptr; // the receiving side's own collider
    Rigidbody* rigidbody = nullptr;    // the other side's body, nullptr when it is static
    Vec2 point;                        // a contact point in world space
    Vec2 normal;                       // from the other side toward the receiver
    Vec2 relativeVelocity;             // receiver's velocity minus the other's

    SceneObject& gameObject() const; // the other side's object
};

} // namespace eng
