/*
 * Turns a local size and offset into world-space bounds and a four-point polygon, computed afresh
 * from the transform on each call. Setters store the fields first and then call geometryChanged,
 * which passes the change on while the collider is in the physics world.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/TypeBuilder.h"

namespace eng {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>();
    t.field("size", &BoxCollider::size_);
}
ENG_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::setSize(Vec2 size) {
    size_ = size;
    geometryChanged();
}

// Both fields change before the one notification, so no rebuild sees the new size with the old
// offset.
void BoxCollider::setSizeAndOffset(Vec2 size, Vec2 offset) {
    size_ = size;
    offset_ = offset;
    geometryChanged();
}

// A 2 by 1 box turned 90 degrees at scale 1 has h = (1, 0.5), giving ex = 0.5 and ey = 1.
Bounds BoxCollider::bounds() const {
    detail::LocalToWorld m(transform());
    // The absolute value makes a negative size describe the same box as a positive one.
    Vec2 h{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
    Vec2 c = m(offset_);
    // Half extents of the mapped box along the world axes.
    float ex = std::fabs(m.ex.x) * h.x + std::fabs(m.ey.x) * h.y;
    float ey = std::fabs(m.ex.y) * h.x + std::fabs(m.ey.y) * h.y;
    return Bounds{{c.x - ex, c.y - ey}, {c.x + ex, c.y + ey}};
}

void BoxCollider::worldShapes(std::vector<ColliderShape>& out) const {
    detail::LocalToWorld m(transform());
    Vec2 h{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    s.points = {m(offset_ + Vec2{-h.x, -h.y}), m(offset_ + Vec2{h.x, -h.y}), m(offset_ + Vec2{h.x, h.y}),
                m(offset_ + Vec2{-h.x, h.y})};
    out.push_back(std::move(s));
}

} // namespace eng
