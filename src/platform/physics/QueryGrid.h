#pragma once
// The queries' broad phase for shapes of ordinary size: a uniform grid, hashed by cell, whose cells
// hold copies of their shapes' boxes, so a query reads no shape whose box it does not touch and a
// moving shape updates a few cells in place. Rays walk it cell by cell from their start, so a
// closest-hit ray stops in the first cell that holds its hit however long it is; a count per block
// of 16 x 16 cells lets them cross empty space without a lookup per cell. Not for game code.
#include <box2d/b2_collision.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace eng {
class SceneObject;
}

namespace eng::detail {

struct QueryProxy;

class QueryGrid {
public:
    struct Entry {
        b2AABB box;                // the shape's box, padded by a hair for rounding
        QueryProxy* proxy;
        const SceneObject* object; // so the filters need no walk through the proxy
    };

    static constexpr float kCellSize = 2.0f;

    // Places the shape in every cell its box touches, or moves it there. A box that is not finite
    // places nothing: such a shape can be hit by no query until it is finite again.
    void move(QueryProxy& p, const SceneObject* object, const b2AABB& box);
    void remove(QueryProxy& p);

    // The hair a shape's box is padded by (it grows with the distance from the origin), so rounding
    // in a ray's walk or a box test never skips a shape that is touched exactly.
    static float roundingPad(const b2AABB& box);

    // f(entry) once for every entry whose box overlaps `box`; f returns false to stop (and then
    // query returns false).
    template <class F> bool query(const b2AABB& box, F&& f) const;

    // f(entry, maxFraction) for the entries whose box the segment p1 -> p1 + maxFraction (p2 - p1)
    // touches, cell by cell from p1 on; f returns the new maxFraction, 0 to stop. A shape lying in
    // several cells along the ray may be offered once per cell.
    template <class F> void rayCast(b2Vec2 p1, b2Vec2 p2, float maxFraction, F&& f) const;

private:
    struct Range {
        int x0, y0, x1, y1;
        bool operator==(const Range&) const = default;
    };
    // Open addressing from a cell's (or block's) coordinates to its value, which lives in the slot
    // so a lookup costs one read. Emptied cells stay (a shape moving back and forth reuses them)
    // until they far outnumber the used ones.
    template <class V> class Table {
    public:
        struct Slot {
            int x = kNoCell, y = 0;
            V value{};
        };
        const V* find(int x, int y) const {
            if (slots_.empty()) return nullptr;
            for (size_t i = slotOf(x, y);; i = (i + 1) & (slots_.size() - 1)) {
                const Slot& s = slots_[i];
                if (s.x == x && s.y == y) return &s.value;
                if (s.x == kNoCell) return nullptr;
            }
        }
        V* find(int x, int y) { return const_cast<V*>(std::as_const(*this).find(x, y)); }
        V& findOrAdd(int x, int y) {
            if ((used_ + 1) * 2 > slots_.size()) grow();
            for (size_t i = slotOf(x, y);; i = (i + 1) & (slots_.size() - 1)) {
                Slot& s = slots_[i];
                if (s.x == x && s.y == y) return s.value;
                if (s.x == kNoCell) {
                    s.x = x;
                    s.y = y;
                    ++used_;
                    return s.value;
                }
            }
        }
        const std::vector<Slot>& slots() const { return slots_; }
        size_t size() const { return used_; }
        // Drops the keys whose value `keep` refuses, and the room they took.
        template <class P> void compact(P&& keep) {
            size_t kept = 0;
            for (const Slot& s : slots_) kept += s.x != kNoCell && keep(s.value);
            rehash(std::max<size_t>(64, std::bit_ceil(kept * 2 + 1)), keep);
        }
        void clear() {
            slots_.clear();
            used_ = 0;
        }

    private:
        std::vector<Slot> slots_;
        size_t used_ = 0;
        size_t slotOf(int x, int y) const {
            // Fibonacci hashing: neighbouring cells land far apart.
            uint64_t key = (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
            return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(slots_.size())));
        }
        void grow() {
            rehash(std::max<size_t>(64, slots_.size() * 2), [](const V&) { return true; });
        }
        template <class P> void rehash(size_t slotCount, P&& keep) {
            std::vector<Slot> old = std::move(slots_);
            slots_.assign(slotCount, Slot{});
            used_ = 0;
            for (Slot& s : old)
                if (s.x != kNoCell && keep(s.value)) {
                    size_t i = slotOf(s.x, s.y);
                    while (slots_[i].x != kNoCell) i = (i + 1) & (slots_.size() - 1);
                    slots_[i] = std::move(s);
                    ++used_;
                }
        }
    };
    using Cell = std::vector<Entry>;

    static constexpr int kBlockShift = 4;
    static constexpr int kStepsBeforeBlocks = 4;
    static constexpr size_t kCompactAbove = 4096; // cells; below it emptied cells cost nothing to keep
    static constexpr int kMaxCell = 1 << 28; // beyond any level; keeps cell arithmetic in range
    static constexpr int kNoCell = INT_MIN;  // an empty slot

    static int cellOf(float v) {
        float c = std::floor(v * (1.0f / kCellSize));
        return int(std::clamp(c, float(-kMaxCell), float(kMaxCell)));
    }
    static Range rangeOf(const b2AABB& b) {
        return {cellOf(b.lowerBound.x), cellOf(b.lowerBound.y), cellOf(b.upperBound.x), cellOf(b.upperBound.y)};
    }
    static bool finite(const b2AABB& b) {
        return std::isfinite(b.lowerBound.x) && std::isfinite(b.lowerBound.y) && std::isfinite(b.upperBound.x) &&
               std::isfinite(b.upperBound.y);
    }
    bool blockOccupied(int x, int y) const {
        const int* n = blocks_.find(x >> kBlockShift, y >> kBlockShift);
        return n && *n > 0;
    }
    void place(QueryProxy& p, const SceneObject* object, const b2AABB& padded);
    void compact();

    Table<Cell> cells_;
    Table<int> blocks_;          // entries in each block's cells
    size_t usedCells_ = 0;       // cells holding an entry
    size_t placed_ = 0;          // shapes in the grid
    Range bounds_{0, 0, -1, -1}; // every cell that ever held a shape since the grid was last empty
};

template <class F> bool QueryGrid::query(const b2AABB& box, F&& f) const {
    if (placed_ == 0 || !finite(box)) return true;
    Range q = rangeOf(box);
    q = {std::max(q.x0, bounds_.x0), std::max(q.y0, bounds_.y0), std::min(q.x1, bounds_.x1),
         std::min(q.y1, bounds_.y1)};
    if (q.x0 > q.x1 || q.y0 > q.y1) return true;
    auto visit = [&](int x, int y, const Cell& c) {
        for (const Entry& e : c) {
            if (!b2TestOverlap(e.box, box)) continue;
            // Offered in one cell only: the first of those it shares with the query.
            Range r = rangeOf(e.box);
            if (x != std::max(r.x0, q.x0) || y != std::max(r.y0, q.y0)) continue;
            if (!f(e)) return false;
        }
        return true;
    };
    const double span = double(q.x1 - q.x0 + 1) * double(q.y1 - q.y0 + 1);
    if (span > double(cells_.size())) { // a query wider than what is there: read every cell
        for (const auto& s : cells_.slots())
            if (s.x != kNoCell && s.x >= q.x0 && s.x <= q.x1 && s.y >= q.y0 && s.y <= q.y1 && !visit(s.x, s.y, s.value))
                return false;
        return true;
    }
    for (int y = q.y0; y <= q.y1; ++y)
        for (int x = q.x0; x <= q.x1; ++x)
            if (const Cell* c = cells_.find(x, y); c && !visit(x, y, *c)) return false;
    return true;
}

template <class F> void QueryGrid::rayCast(b2Vec2 p1, b2Vec2 p2, float maxFraction, F&& f) const {
    if (placed_ == 0 || !(maxFraction > 0) || !p1.IsValid() || !p2.IsValid()) return;
    b2Vec2 d = p2 - p1;
    // A part too small to invert (a denormal) would make the walk's border fractions 0 x infinity;
    // the ray is that straight to within rounding.
    if (std::fabs(d.x) < 1e-30f) d.x = 0;
    if (std::fabs(d.y) < 1e-30f) d.y = 0;
    const float o[2] = {p1.x, p1.y}, dir[2] = {d.x, d.y};
    const float lo[2] = {float(bounds_.x0) * kCellSize, float(bounds_.y0) * kCellSize};
    const float hi[2] = {float(bounds_.x1 + 1) * kCellSize, float(bounds_.y1 + 1) * kCellSize};
    // Only the part of the ray over occupied cells is walked.
    float t0 = 0, t1 = maxFraction;
    float inv[2];
    for (int a = 0; a < 2; ++a) {
        if (dir[a] == 0) {
            if (o[a] < lo[a] || o[a] > hi[a]) return;
            inv[a] = 0;
            continue;
        }
        inv[a] = 1.0f / dir[a];
        float ta = (lo[a] - o[a]) * inv[a], tb = (hi[a] - o[a]) * inv[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (t0 > t1) return;

    // Does the segment up to fraction `upTo` touch the box (slab test)?
    auto touches = [&](const b2AABB& b, float upTo) {
        const float blo[2] = {b.lowerBound.x, b.lowerBound.y}, bhi[2] = {b.upperBound.x, b.upperBound.y};
        float tmin = 0, tmax = upTo;
        for (int a = 0; a < 2; ++a) {
            if (dir[a] == 0) {
                if (o[a] < blo[a] || o[a] > bhi[a]) return false;
                continue;
            }
            float ta = (blo[a] - o[a]) * inv[a], tb = (bhi[a] - o[a]) * inv[a];
            if (ta > tb) std::swap(ta, tb);
            tmin = std::max(tmin, ta);
            tmax = std::min(tmax, tb);
            if (tmin > tmax) return false;
        }
        return true;
    };

    const b2Vec2 start = p1 + t0 * d;
    int x = std::clamp(cellOf(start.x), bounds_.x0, bounds_.x1);
    int y = std::clamp(cellOf(start.y), bounds_.y0, bounds_.y1);
    const int sx = d.x > 0 ? 1 : d.x < 0 ? -1 : 0;
    const int sy = d.y > 0 ? 1 : d.y < 0 ? -1 : 0;
    constexpr float kNever = std::numeric_limits<float>::infinity();
    // Fractions at which the ray crosses the next cell border on each axis, and per cell.
    float tx = sx ? (float(sx > 0 ? x + 1 : x) * kCellSize - p1.x) * inv[0] : kNever;
    float ty = sy ? (float(sy > 0 ? y + 1 : y) * kCellSize - p1.y) * inv[1] : kNever;
    const float dtx = sx ? kCellSize * std::fabs(inv[0]) : kNever;
    const float dty = sy ? kCellSize * std::fabs(inv[1]) : kNever;
    // Most rays end in their first cells: the block counts only pay off on a longer walk.
    int blockX = INT_MIN, blockY = INT_MIN, steps = 0;
    bool blockFull = true;
    for (;; ++steps) {
        if (steps >= kStepsBeforeBlocks && ((x >> kBlockShift) != blockX || (y >> kBlockShift) != blockY)) {
            blockX = x >> kBlockShift;
            blockY = y >> kBlockShift;
            blockFull = blockOccupied(x, y);
        }
        if (blockFull)
            if (const Cell* c = cells_.find(x, y))
                for (const Entry& e : *c) {
                    if (!touches(e.box, maxFraction)) continue;
                    maxFraction = f(e, maxFraction);
                    if (maxFraction <= 0) return;
                }
        const float exit = std::min(tx, ty);
        // Whatever later cells hold lies beyond this cell's far border.
        if (maxFraction <= exit || exit > t1) return;
        if (tx < ty) {
            x += sx;
            tx += dtx;
            if (x < bounds_.x0 || x > bounds_.x1) return;
        } else {
            y += sy;
            ty += dty;
            if (y < bounds_.y0 || y > bounds_.y1) return;
        }
    }
}

} // namespace eng::detail
