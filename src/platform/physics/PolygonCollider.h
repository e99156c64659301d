#pragma once
// A simple polygon (slopes, odd-shaped blocks): any number of points in either winding, convex or
// not; Box2D gets it as convex pieces.
#include "platform/physics/Collider.h"

namespace eng {

class PolygonCollider : public Collider {
    ENG_COMPONENT(PolygonCollider)
public:
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);

    void worldShapes(std::vector<ColliderShape>& out) const override;

private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

} // namespace eng
