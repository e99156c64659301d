/*
 * Tries growing widths until the stacked shelves are low enough, laying everything out afresh for
 * each one. Sizes count their border on both sides, and the first width that fits wins. An empty
 * list gives a 0 x 0 result.
 */
#include "ShelfPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace artgen {

std::optional<ShelfPacker::Result> ShelfPacker::pack(const std::vector<Size>& sizes, int border, int maxSide) {
    Result result;
    result.placements.resize(sizes.size());
    if (sizes.empty()) return result;

    long long area = 0;
    int widest = 0;
    for (const auto& s : sizes) {
        int cw = s.w + 2 * border, ch = s.h + 2 * border;
        area += static_cast<long long>(cw) * ch;
        widest = std::max(widest, cw);
    }
    if (widest > maxSide) return std::nullopt;

    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices lets placements keep the input order, and the stable sort leaves equal
    // heights in input order, so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a].h > sizes[b].h; });

    // A power-of-two width near the square root of the area keeps atlases roughly
    // square; when the shelves run taller than allowed the width doubles.
    int width = 1;
    while (width < widest || static_cast<long long>(width) * width < area) width *= 2;
    // If nothing is wider than 128, an area of 5000 starts here with 128, since 64 * 64 is only
    // 4096.
    for (; width <= maxSide; width *= 2) {
        int x = 0, y = 0, shelf = 0;
        for (std::size_t idx : order) {
            int cw = sizes[idx].w + 2 * border, ch = sizes[idx].h + 2 * border;
            // The width is at least that of the widest cell, so a cell always fits once x is back
            // at 0.
            if (x + cw > width) { y += shelf; x = 0; shelf = 0; }
            result.placements[idx] = {x + border, y + border};
            x += cw;
            shelf = std::max(shelf, ch);
        }
        int height = y + shelf;
        if (height <= maxSide) {
            result.width = width;
            result.height = height;
            return result;
        }
        if (width == maxSide) break;
    }
    return std::nullopt;
}

}  // namespace artgen
