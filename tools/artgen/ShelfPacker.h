#pragma once

#include <optional>
#include <vector>

namespace artgen {

// Places rectangles on shelves: tallest first, left to right, a new shelf when a row
// is full. Every rectangle gets `border` pixels of its own on each side (the atlas
// builder fills them with the frame's edge pixels), so sampling at a frame's edge
// never picks up a neighbour.
class ShelfPacker {
public:
    struct Size { int w = 0, h = 0; };
    struct Placement { int x = 0, y = 0; };  // top-left of the rectangle itself, inside its border
    struct Result {
        int width = 0, height = 0;
        std::vector<Placement> placements;  // same order as the input
    };

    // nullopt when the rectangles cannot fit in maxSide x maxSide.
    static std::optional<Result> pack(const std::vector<Size>& sizes, int border, int maxSide);
};

}  // namespace artgen
