/*
 * Maps a local radius and offset to a world-space circle, which stays round even when the object's
 * two scales differ.
 */
#include "platform/physics/CircleCollider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/TypeBuilder.h"

namespace eng {

void CircleCollider::describe(TypeBuilder<CircleCollider>& t) {
    t.base<Collider>();
    t.field("radius", &CircleCollider::radius_);
}
ENG_REGISTER_COMPONENT(CircleCollider)

void CircleCollider::setRadius(float radius) {
    radius_ = radius;
    geometryChanged();
}

// With radius 0.5 and a maxScale of 3, r is 1.5 and the box is 3 units wide.
Bounds CircleCollider::bounds() const {
    detail::LocalToWorld m(transform());
    Vec2 c = m(offset_);
    float r = std::fabs(radius_) * m.maxScale();
    return Bounds{{c.x - r, c.y - r}, {c.x + r, c.y + r}};
}

void CircleCollider::worldShapes(std::vector<ColliderShape>& out) const {
    detail::LocalToWorld m(transform());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Circle;
    s.center = m(offset_);
    // Keep this the same as the radius in bounds(), or the reported box no longer fits the shape.
    // A negative radius counts as positive.
    s.radius = std::fabs(radius_) * m.maxScale();
    out.push_back(std::move(s));
}

} // namespace eng
