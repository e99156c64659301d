/*
 * Holds one layer's grid of tiles and answers two questions about it: what a cell contains, and
 * which cells a box touches. Sizes and cell values are stored as they come, through setGrid() or
 * the described fields, so cell() checks them at each read.
 */
#include "platform/tiled/TileLayer.h"

#include "platform/scene/TypeBuilder.h"

#include <cmath>

namespace eng {

void TileLayer::describe(TypeBuilder<TileLayer>& t) {
    t.field("width", &TileLayer::width_);
    t.field("height", &TileLayer::height_);
    t.field("frames", &TileLayer::frames_);
    t.field("cells", &TileLayer::cells_);
    t.field("sortingLayer", &TileLayer::sortingLayer);
    t.field("order", &TileLayer::order);
    t.field("opacity", &TileLayer::opacity);
    t.field("parallax", &TileLayer::parallax);
}
ENG_REGISTER_COMPONENT(TileLayer)

void TileLayer::setGrid(int width, int height, std::vector<std::string> frames, std::vector<int> cells) {
    width_ = width;
    height_ = height;
    frames_ = std::move(frames);
    cells_ = std::move(cells);
}

TileLayer::Cell TileLayer::cell(int x, int y) const {
    Cell c;
    // A grid read from a file may disagree with its own size; such cells read as empty.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return c;
    size_t i = size_t(y) * size_t(width_) + size_t(x);
    if (i >= cells_.size()) return c;
    int v = cells_[i];
    // The stored number is the frame index plus one, so 0 becomes -1 and reads as empty. For
    // example (1 << 24) | 3 is frame 2 with flipX set.
    int f = (v & kFrameMask) - 1;
    if (f < 0 || f >= int(frames_.size())) return c;
    c.frame = f;
    c.flipX = v & kFlipX;
    c.flipY = v & kFlipY;
    c.flipDiagonal = v & kFlipDiagonal;
    return c;
}

bool TileLayer::cellRange(Vec2 min, Vec2 max, int& x0, int& y0, int& x1, int& y1) const {
    // Written as negated comparisons so that a box with a NaN corner is refused as well.
    if (width_ <= 0 || height_ <= 0 || !(min.x <= max.x) || !(min.y <= max.y)) return false;
    // Clamps while still in float, because converting a float outside int's range is undefined.
    auto clampi = [](float v, int hi) { return int(std::fmax(0.0f, std::fmin(float(hi), v))); };
    if (max.x < 0 || max.y < 0 || min.x >= float(width_) || min.y >= float(height_)) return false;
    x0 = clampi(std::floor(min.x), width_ - 1);
    y0 = clampi(std::floor(min.y), height_ - 1);
    x1 = clampi(std::floor(max.x), width_ - 1);
    y1 = clampi(std::floor(max.y), height_ - 1);
    return true;
}

} // namespace eng
