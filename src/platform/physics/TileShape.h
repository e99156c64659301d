#pragma once
// What one tile of a map contributes to the level's collision.
#include "platform/math/Vec2.h"

#include <vector>

namespace eng {

struct TileShape {
    enum class Kind { Empty, Solid, OneWay };
    Kind kind = Kind::Solid;
    // The tile's collision polygon in cell fractions: (0, 0) is the cell's lower-left corner,
    // (1, 1) its upper-right, y up. Empty means the whole cell (slopes give a triangle or a quad).
    std::vector<Vec2> polygon;
};

} // namespace eng
