/*
 * Turns the locally stored points into a world-space outline on each request, so a change of
 * points only has to be announced through geometryChanged().
 */
#include "platform/physics/PolygonCollider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/TypeBuilder.h"

namespace eng {

void PolygonCollider::describe(TypeBuilder<PolygonCollider>& t) {
    t.base<Collider>();
    t.field("points", &PolygonCollider::points_);
}
ENG_REGISTER_COMPONENT(PolygonCollider)

void PolygonCollider::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    geometryChanged();
}

void PolygonCollider::worldShapes(std::vector<ColliderShape>& out) const {
    detail::LocalToWorld m(transform());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Polygon;
    // The offset is added before the mapping, so the object's transform applies to it too.
    for (Vec2 p : points_) s.points.push_back(m(p + offset_));
    out.push_back(std::move(s));
}

} // namespace eng
