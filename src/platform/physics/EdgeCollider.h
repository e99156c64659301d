#pragma once
// An open polyline of two-sided segments (thin walls, ropes' supports): solid from both sides,
// no inside.
#include "platform/physics/Collider.h"

namespace eng {

class EdgeCollider : public Collider {
    ENG_COMPONENT(EdgeCollider)
public:
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);

    void worldShapes(std::vector<ColliderShape>& out) const override;

private:
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

} // namespace eng
