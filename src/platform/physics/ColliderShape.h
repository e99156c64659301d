#pragma once
// A collider's geometry in world space, the one description that Box2D fixtures, exact bounds and
// the debug draw are all made from.
#include "platform/math/Vec2.h"

#include <vector>

namespace eng {

struct ColliderShape {
    enum class Kind { Polygon, Circle, Edges, Chain };
    Kind kind = Kind::Polygon;
    std::vector<Vec2> points; // polygon outline, edge polyline or chain path
    Vec2 center;              // circle
    float radius = 0;         // circle
    bool loop = false;        // chain: closed, solid on the left of its direction
};

} // namespace eng
