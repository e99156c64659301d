/*
 * Keeps the grid current as shapes appear, move and go. A move pads the box; while that still
 * covers the same cells, the copies there are rewritten, otherwise the shape is removed and placed
 * anew. The box stored in the proxy links these calls: removal works out from it which cells to
 * clean, so it must match what was last placed.
 */
#include "platform/physics/QueryGrid.h"

#include "platform/physics/PhysicsInternal.h"

namespace eng::detail {

// Near the origin the pad is about 0.001; with a farthest coordinate of 1000 it is 0.001 + 0.004 =
// 0.005, and it stops growing near 250000.
float QueryGrid::roundingPad(const b2AABB& box) {
    b2Vec2 far = b2Max(b2Abs(box.lowerBound), b2Abs(box.upperBound));
    // (At most a unit: so far out that a unit is rounding, the grid only has to stay small.)
    return std::min(1e-3f + 4e-6f * std::max(far.x, far.y), 1.0f);
}

namespace {
b2AABB padded(const b2AABB& box) {
    float pad = QueryGrid::roundingPad(box);
    return {box.lowerBound - b2Vec2(pad, pad), box.upperBound + b2Vec2(pad, pad)};
}
} // namespace

// ---- placing shapes

void QueryGrid::place(QueryProxy& p, const SceneObject* object, const b2AABB& box) {
    const Range r = rangeOf(box);
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
            Cell& cell = cells_.findOrAdd(x, y);
            // Has to come before the push: a cell that is empty here is one about to become used.
            usedCells_ += cell.empty();
            cell.push_back({box, &p, object});
            ++blocks_.findOrAdd(x >> kBlockShift, y >> kBlockShift);
        }
    if (placed_++ == 0) bounds_ = r;
    else bounds_ = {std::min(bounds_.x0, r.x0), std::min(bounds_.y0, r.y0), std::max(bounds_.x1, r.x1),
                    std::max(bounds_.y1, r.y1)};
    p.inGrid = true;
    p.gridBox = box;
}

void QueryGrid::move(QueryProxy& p, const SceneObject* object, const b2AABB& box) {
    if (!finite(box)) {
        remove(p);
        return;
    }
    const b2AABB now = padded(box);
    const Range r = rangeOf(now);
    if (!p.inGrid || r != rangeOf(p.gridBox)) {
        remove(p);
        place(p, object, now);
        return;
    }
    // Still over the same cells (most moves): rewrite the copies in place.
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
            for (Entry& e : *cells_.find(x, y))
                if (e.proxy == &p) {
                    e.box = now;
                    e.object = object;
                    break;
                }
    p.gridBox = now;
}

void QueryGrid::remove(QueryProxy& p) {
    if (!p.inGrid) return;
    const Range r = rangeOf(p.gridBox);
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
            Cell& entries = *cells_.find(x, y);
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].proxy == &p) {
                    // The last entry fills the gap, so the order within a cell is not kept.
                    entries[i] = entries.back();
                    entries.pop_back();
                    usedCells_ -= entries.empty();
                    break;
                }
            --*blocks_.find(x >> kBlockShift, y >> kBlockShift);
        }
    p.inGrid = false;
    if (--placed_ == 0) {
        cells_.clear();
        blocks_.clear();
        usedCells_ = 0;
        // An inverted range holds no cell; the next place() sets it afresh instead of extending
        // it.
        bounds_ = {0, 0, -1, -1};
    } else if (cells_.size() > kCompactAbove && cells_.size() > 8 * usedCells_) {
        // With 5000 cells kept, this runs once fewer than 625 of them hold an entry.
        compact(); // a mover's trail (a long flight, levels played one after another)
    }
}

void QueryGrid::compact() {
    cells_.compact([](const Cell& c) { return !c.empty(); });
    blocks_.compact([](int n) { return n > 0; });
}

} // namespace eng::detail
