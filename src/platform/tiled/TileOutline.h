#pragma once
// The outline of a union of tile-sized polygons: edges shared by two neighbours cancel, what is
// left is linked into closed loops, counter-clockwise around solid ground and clockwise around
// holes (solid on the left of the direction), with collinear points dropped. This is what chain
// colliders want: one smooth surface across tile seams and slope joints.
//
// Polygons that touch along an edge or part of one merge; polygons that overlap inside one tile
// do not (their inner edges stay), so a tile's collision shapes should not overlap each other.
#include "platform/math/Vec2.h"

#include <vector>

namespace eng {

class TileOutline {
public:
    using Polygon = std::vector<Vec2>;

    // Adds a simple polygon in either winding; degenerate ones (no area) are skipped.
    void add(const Polygon& polygon);
    void addBox(Vec2 min, Vec2 max) { add({min, {max.x, min.y}, max, {min.x, max.y}}); }
    bool empty() const { return polygons_.empty(); }

    // The loops of the union. Coordinates are snapped to 1/4096 of a unit.
    std::vector<Polygon> loops() const;

    // Signed area (positive for counter-clockwise).
    static double area(const Polygon& polygon);

private:
    std::vector<Polygon> polygons_;
};

} // namespace eng
