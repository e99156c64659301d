#pragma once
// The tile level the physics and controller benchmarks share: 1,000 x 60 cells, five rows of
// ground (5,000 tiles) and 5,000 tiles of floating platforms placed by a seeded generator.
#include "platform/physics/TileGeometry.h"

#include <algorithm>
#include <random>

namespace bench {

inline constexpr int kLevelWidth = 1000, kLevelHeight = 60;

// platformCell: the cell value for the floating platforms (1 solid, 2 one-way).
inline eng::TileGeometry::Grid benchLevelGrid(int platformCell, std::mt19937& rng) {
    constexpr int W = kLevelWidth, H = kLevelHeight;
    eng::TileGeometry::Grid g;
    g.width = W;
    g.height = H;
    g.origin = {0, float(H)};
    g.cells.assign(size_t(W * H), 0);
    for (int r = H - 5; r < H; ++r)
        for (int c = 0; c < W; ++c) g.cells[size_t(r * W + c)] = 1;
    int placed = 0;
    std::uniform_int_distribution<int> col(0, W - 12), row(5, H - 12), len(3, 10);
    while (placed < 5000) {
        int r = row(rng), c0 = col(rng), n = std::min(len(rng), 5000 - placed);
        for (int c = c0; c < c0 + n; ++c)
            if (g.cells[size_t(r * W + c)] == 0) g.cells[size_t(r * W + c)] = platformCell, ++placed;
    }
    return g;
}

} // namespace bench
