#pragma once
// Turns a tile grid into level colliders. Solid tiles (full cells and slope polygons) are merged
// into closed chains around each solid region, with shared tile edges removed and straight runs
// joined into single segments, so a character never meets a seam. One-way tiles become their own
// shapes (a box per horizontal run, a polygon per sloped one-way tile) on a separate object that
// the map loader tags "Through".
#include "platform/math/Vec2.h"
#include "platform/physics/TileShape.h"

#include <map>
#include <string>
#include <vector>

namespace eng {

class SceneObject;

class TileGeometry {
public:
    struct Grid {
        int width = 0, height = 0;
        Vec2 origin;            // world position of the grid's upper-left corner
        Vec2 cellSize{1, 1};    // world size of one cell
        std::vector<int> cells; // tile ids, row-major, row 0 at the top as map files store them; 0 is empty
    };
    struct Result {
        bool ok = false;
        std::string error; // names the tile or cell at fault
        int solidLoops = 0;
        int oneWayShapes = 0;
    };

    // Tile ids without a shape are solid full cells.
    void setShape(int tileId, TileShape shape) { shapes_[tileId] = std::move(shape); }

    // Adds a ChainCollider to `solid` and one-way colliders to `oneWay` (points in each object's
    // local space). Nothing is added when the input is invalid.
    Result build(const Grid& grid, SceneObject& solid, SceneObject& oneWay) const;

    // The merged outlines in world space: counter-clockwise around solid ground, clockwise
    // around holes. Empty with an error when the grid is invalid.
    std::vector<std::vector<Vec2>> solidOutlines(const Grid& grid, std::string* error = nullptr) const;

private:
    const TileShape* shapeOf(int id) const;
    std::map<int, TileShape> shapes_;
};

} // namespace eng
