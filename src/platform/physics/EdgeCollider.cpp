/*
 * Turns a list of local points into one open Edges shape in world space, and calls
 * geometryChanged() each time the list is replaced.
 */
#include "platform/physics/EdgeCollider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/TypeBuilder.h"

namespace eng {

void EdgeCollider::describe(TypeBuilder<EdgeCollider>& t) {
    t.base<Collider>();
    t.field("points", &EdgeCollider::points_);
}
ENG_REGISTER_COMPONENT(EdgeCollider)

void EdgeCollider::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    geometryChanged();
}

void EdgeCollider::worldShapes(std::vector<ColliderShape>& out) const {
    detail::LocalToWorld m(transform());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Edges;
    // The offset goes in before the map, so at scale 2 an offset of 1 shifts by 2.
    for (Vec2 p : points_) s.points.push_back(m(p + offset_));
    out.push_back(std::move(s));
}

} // namespace eng
