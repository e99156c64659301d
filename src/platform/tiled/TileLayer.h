#pragma once
// The tiles of one map layer, as the renderer draws them: a grid of cells, each an index into a
// table of sprite names ("art/tiles#ground/top") with flip flags. Cell (x, y) covers the unit square
// from (x, y) to (x + 1, y + 1) in the object's local space, y up; a sprite is placed by its pivot at
// the cell's bottom-left corner (tile art has its pivot there). Drawing is TileLayerRenderer's.
#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class TileLayer : public Component {
    ENG_COMPONENT(TileLayer)
public:
    static constexpr int kFlipX = 1 << 24, kFlipY = 1 << 25, kFlipDiagonal = 1 << 26;
    static constexpr int kFrameMask = (1 << 24) - 1;

    struct Cell {
        int frame = -1; // index into frames(), -1 for an empty cell
        bool flipX = false, flipY = false, flipDiagonal = false;
    };

    void setGrid(int width, int height, std::vector<std::string> frames, std::vector<int> cells);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::string>& frames() const { return frames_; }
    // An empty cell outside the grid.
    Cell cell(int x, int y) const;

    // The cells a local-space box touches, clamped to the grid; false when it misses the grid.
    bool cellRange(Vec2 min, Vec2 max, int& x0, int& y0, int& x1, int& y1) const;

    std::string sortingLayer = "Default";
    int order = 0;
    float opacity = 1;
    Vec2 parallax{1, 1};

private:
    int width_ = 0, height_ = 0;
    std::vector<std::string> frames_;
    std::vector<int> cells_; // frame index + 1 (0 = empty) | flip bits, row by row from the bottom
};

} // namespace eng
