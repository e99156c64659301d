#pragma once
// One result of a physics query. The pointers stay valid until the end of the frame (destroys are
// deferred); keep a Ref<Collider> to hold on to a hit across frames.
#include "platform/math/Vec2.h"

namespace eng {

class Collider;
class SceneObject;

struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    Vec2 point;       // where the cast met the shape; the origin for a cast that starts inside
    Vec2 normal;      // surface normal at the point; minus the direction for a cast starting inside
    float distance = 0; // along the cast, in world units; 0 for overlaps and casts starting inside
    float fraction = 0; // distance / cast length

    explicit operator bool() const { return collider != nullptr; }
};

} // namespace eng
