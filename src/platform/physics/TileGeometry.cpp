/*
 * Turns a grid of tile ids into merged outlines of the solid ground and adds matching colliders to
 * two scene objects. The build step first runs the outline step, which checks the grid, lays each
 * solid tile's edges on an integer lattice, cancels those that neighbours share, links the rest
 * into loops and scales them to world space. It then gathers the one-way tiles and adds colliders
 * only after these checks have passed, so a rejected grid leaves both objects as they were. Row 0
 * is the top of the grid while y grows upward, so row numbers are flipped wherever a height is
 * computed.
 */
#include "platform/physics/TileGeometry.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/ChainCollider.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace eng {

namespace {

// Outline points on a fixed lattice of 1/1024 cell, so edges shared by neighbouring tiles match
// exactly and cancel.
constexpr int64_t Q = 1024;

// A lattice point counted from the grid's lower-left corner. Integer coordinates make equality
// exact, which the cancelling of shared edges depends on, and the ordering lets a point be the key
// of the map in step 4.
struct P {
    int64_t x = 0, y = 0;
    bool operator==(const P&) const = default;
    bool operator<(const P& o) const { return x != o.x ? x < o.x : y < o.y; }
};
struct Edge {
    P a, b;
};
// Hashes the pair in order, so an edge and its reverse are different keys, as step 3 needs. The
// arithmetic is unsigned and may wrap without harm.
struct EdgeHash {
    size_t operator()(const std::pair<P, P>& e) const {
        uint64_t h = uint64_t(e.first.x) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(e.first.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= uint64_t(e.second.x) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= uint64_t(e.second.y) + 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return size_t(h);
    }
};

// Twice the signed area of the triangle o, a, b: positive for a left turn, negative for a right
// turn, 0 when the points are in line. For (0,0), (1,0), (1,1) it gives 1.
int64_t cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

std::string cellName(int id, int col, int row) {
    return "tile " + std::to_string(id) + " at column " + std::to_string(col) + ", row " + std::to_string(row);
}

bool validGrid(const TileGeometry::Grid& g, std::string* error) {
    auto fail = [&](std::string msg) {
        if (error) *error = std::move(msg);
        return false;
    };
    // Must come before the count check: a negative size converted to size_t would become a huge
    // number.
    if (g.width <= 0 || g.height <= 0) return fail("grid size " + std::to_string(g.width) + " x " + std::to_string(g.height) + " is empty");
    if (size_t(g.width) * size_t(g.height) != g.cells.size())
        return fail("grid of " + std::to_string(g.width) + " x " + std::to_string(g.height) + " has " +
                    std::to_string(g.cells.size()) + " cells");
    // Written as a negated comparison so that NaN is refused too.
    if (!(g.cellSize.x > 0) || !(g.cellSize.y > 0)) return fail("cell size must be positive");
    return true;
}

} // namespace

// Never returns null: ids without an entry share one default shape, which is solid with an empty
// polygon and so a full cell.
const TileShape* TileGeometry::shapeOf(int id) const {
    static const TileShape full{};
    auto it = shapes_.find(id);
    return it == shapes_.end() ? &full : &it->second;
}

// An empty result can also mean a valid grid without solid tiles. The two cases differ only in the
// error text, which is not cleared on success, so pass in an empty string.
std::vector<std::vector<Vec2>> TileGeometry::solidOutlines(const Grid& g, std::string* error) const {
    std::vector<std::vector<Vec2>> loops;
    if (!validGrid(g, error)) return loops;

    // 1. Every solid tile's outline as counter-clockwise directed edges.
    std::vector<Edge> edges;
    for (int row = 0; row < g.height; ++row)
        for (int col = 0; col < g.width; ++col) {
            int id = g.cells[size_t(row) * size_t(g.width) + size_t(col)];
            if (id == 0) continue;
            if (id < 0) {
                if (error) *error = cellName(id, col, row) + ": negative tile id";
                return {};
            }
            const TileShape* shape = shapeOf(id);
            if (shape->kind != TileShape::Kind::Solid) continue;
            // Lower-left corner of the cell on the lattice. In a grid 3 rows high, row 0 starts at
            // y = 2048 and row 2 at y = 0.
            int64_t bx = int64_t(col) * Q, by = int64_t(g.height - 1 - row) * Q;
            std::vector<P> poly;
            if (shape->polygon.empty()) {
                poly = {{bx, by}, {bx + Q, by}, {bx + Q, by + Q}, {bx, by + Q}};
            } else {
                for (Vec2 v : shape->polygon) {
                    if (!(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1)) {
                        if (error) *error = cellName(id, col, row) + ": collision polygon point outside its cell";
                        return {};
                    }
                    // Snapping can make close points coincide, so repeats are dropped here and at
                    // the closing end below; a zero-length edge would have no direction for step
                    // 4.
                    P p{bx + std::llround(double(v.x) * Q), by + std::llround(double(v.y) * Q)};
                    if (poly.empty() || !(poly.back() == p)) poly.push_back(p);
                }
                while (poly.size() > 1 && poly.front() == poly.back()) poly.pop_back();
                // Shoelace sum: twice the signed area, negative when the points run clockwise.
                int64_t area2 = 0;
                for (size_t i = 0; i < poly.size(); ++i) {
                    P a = poly[i], b = poly[(i + 1) % poly.size()];
                    area2 += a.x * b.y - a.y * b.x;
                }
                if (poly.size() < 3 || area2 == 0) {
                    if (error) *error = cellName(id, col, row) + ": collision polygon has no area";
                    return {};
                }
                // All tiles must run counter-clockwise. Only then do two neighbours walk their
                // shared edge in opposite directions, which is how step 3 recognises it.
                if (area2 < 0) std::reverse(poly.begin(), poly.end());
            }
            for (size_t i = 0; i < poly.size(); ++i) edges.push_back({poly[i], poly[(i + 1) % poly.size()]});
        }

    // 2. Split edges on tile lines where another outline has a vertex, so partly shared edges
    //    (a half-height slope against a full tile) cancel piecewise.
    std::unordered_map<int64_t, std::vector<int64_t>> onRow, onColumn; // y -> xs, x -> ys
    // Each horizontal edge adds its ends to the cuts of its row, each vertical edge to those of
    // its column. Sloped edges add none and are never split.
    for (auto& e : edges) {
        if (e.a.y == e.b.y) onRow[e.a.y].insert(onRow[e.a.y].end(), {e.a.x, e.b.x});
        if (e.a.x == e.b.x) onColumn[e.a.x].insert(onColumn[e.a.x].end(), {e.a.y, e.b.y});
    }
    for (auto* m : {&onRow, &onColumn})
        for (auto& [k, v] : *m) {
            std::sort(v.begin(), v.end());
            v.erase(std::unique(v.begin(), v.end()), v.end());
        }
    std::vector<Edge> split;
    for (auto& e : edges) {
        bool horizontal = e.a.y == e.b.y, vertical = e.a.x == e.b.x;
        if (!horizontal && !vertical) {
            split.push_back(e);
            continue;
        }
        const auto& cuts = horizontal ? onRow[e.a.y] : onColumn[e.a.x];
        int64_t from = horizontal ? e.a.x : e.a.y, to = horizontal ? e.b.x : e.b.y;
        int64_t lo = std::min(from, to), hi = std::max(from, to);
        std::vector<int64_t> stops{from};
        // Takes the cuts strictly between the two ends. A full tile's side from 0 to 1024 beside a
        // side from 0 to 512 gets the stops 0, 512, 1024, so its lower half can cancel and its
        // upper half stays.
        for (auto it = std::upper_bound(cuts.begin(), cuts.end(), lo); it != cuts.end() && *it < hi; ++it)
            stops.push_back(*it);
        // The cuts are sorted upward, so an edge that runs left or down needs them in reverse; the
        // first stop stays in place.
        if (from > to) std::reverse(stops.begin() + 1, stops.end());
        stops.push_back(to);
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            P a = horizontal ? P{stops[i], e.a.y} : P{e.a.x, stops[i]};
            P b = horizontal ? P{stops[i + 1], e.a.y} : P{e.a.x, stops[i + 1]};
            split.push_back({a, b});
        }
    }

    // 3. Edges met from both sides lie between two solid tiles: they cancel.
    std::unordered_map<std::pair<P, P>, int, EdgeHash> count;
    std::vector<Edge> order; // first appearance order keeps the output deterministic
    // An edge uses up a waiting reverse edge and both vanish; otherwise it waits itself. A full
    // tile's right side runs up and its right neighbour's left side runs down, so that pair
    // cancels.
    for (auto& e : split) {
        auto back = count.find({e.b, e.a});
        if (back != count.end() && back->second > 0) {
            --back->second;
            continue;
        }
        if (count[{e.a, e.b}]++ == 0) order.push_back(e);
    }
    // Edges whose count went back to zero add nothing here.
    std::vector<Edge> boundary;
    for (auto& e : order)
        for (int n = count[{e.a, e.b}]; n > 0; --n) boundary.push_back(e);

    // 4. Link the boundary into loops. Where two regions touch at a corner, take the leftmost
    //    turn so each region keeps its own loop.
    std::map<P, std::vector<size_t>> outgoing;
    // Indexes the edges by start point. A corner where two regions touch has more than one
    // outgoing edge.
    for (size_t i = 0; i < boundary.size(); ++i) outgoing[boundary[i].a].push_back(i);
    std::vector<bool> used(boundary.size(), false);
    for (size_t start = 0; start < boundary.size(); ++start) {
        if (used[start]) continue;
        std::vector<P> loop;
        size_t cur = start;
        while (!used[cur]) {
            used[cur] = true;
            loop.push_back(boundary[cur].a);
            P at = boundary[cur].b;
            P dirIn{at.x - boundary[cur].a.x, at.y - boundary[cur].a.y};
            size_t next = SIZE_MAX;
            // Below the range of atan2, so the first candidate is taken whatever its angle.
            double bestTurn = -10;
            for (size_t cand : outgoing[at]) {
                if (used[cand] && cand != start) continue; // the start edge closes the loop
                P d{boundary[cand].b.x - at.x, boundary[cand].b.y - at.y};
                // Signed angle from the incoming to the outgoing direction, positive to the left.
                // Going up, a left turn gives +pi/2 and a right turn -pi/2. With solid ground on
                // the left of each edge, the larger angle stays with the same region.
                double turn = std::atan2(double(dirIn.x) * double(d.y) - double(dirIn.y) * double(d.x),
                                         double(dirIn.x) * double(d.x) + double(dirIn.y) * double(d.y));
                if (turn > bestTurn) bestTurn = turn, next = cand;
            }
            if (next == SIZE_MAX || next == start) break;
            cur = next;
        }
        // 5. Join straight runs.
        bool changed = true;
        // Two full tiles side by side leave six points, and the two in the middle of the long
        // sides go, leaving four. A removal shifts the next point into the current index and the
        // loop steps past it, so passes repeat until one removes nothing.
        while (changed && loop.size() > 3) {
            changed = false;
            for (size_t i = 0; i < loop.size() && loop.size() > 3; ++i) {
                P a = loop[(i + loop.size() - 1) % loop.size()], b = loop[i], c = loop[(i + 1) % loop.size()];
                // The positive dot product demands that the path goes on in the same direction; a
                // path that doubles back is also in line but keeps its point.
                if (cross(a, b, c) == 0 && (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) > 0) {
                    loop.erase(loop.begin() + long(i));
                    changed = true;
                }
            }
        }
        if (loop.size() < 3) continue;
        std::vector<Vec2> world;
        world.reserve(loop.size());
        // World height of lattice y = 0, as the origin is the upper-left corner. With origin y 0,
        // two rows and cells 1 high it is -2, and lattice y 1024 lands at -1.
        float bottom = g.origin.y - float(g.height) * g.cellSize.y;
        for (P p : loop)
            world.push_back({g.origin.x + float(double(p.x) / Q) * g.cellSize.x,
                             bottom + float(double(p.y) / Q) * g.cellSize.y});
        loops.push_back(std::move(world));
    }
    return loops;
}

TileGeometry::Result TileGeometry::build(const Grid& g, SceneObject& solid, SceneObject& oneWay) const {
    Result r;
    auto loops = solidOutlines(g, &r.error);
    // Tests the error text, not the loops, because a map with only one-way tiles has no loops and
    // is still valid.
    if (!r.error.empty()) return r;

    // One-way tiles: full cells join into one box per horizontal run; sloped ones keep their polygon.
    struct Run {
        int row, first, last;
    };
    std::vector<Run> runs;
    std::vector<std::vector<Vec2>> oneWayPolygons;
    float bottom = g.origin.y - float(g.height) * g.cellSize.y;
    for (int row = 0; row < g.height; ++row) {
        int runStart = -1;
        // Goes one column past the end, where the id counts as 0, so a run that reaches the right
        // edge is closed too. In a grid 4 wide, tiles at columns 2 and 3 are stored as one run
        // when col is 4.
        for (int col = 0; col <= g.width; ++col) {
            int id = col < g.width ? g.cells[size_t(row) * size_t(g.width) + size_t(col)] : 0;
            const TileShape* s = id > 0 ? shapeOf(id) : nullptr;
            bool fullOneWay = s && s->kind == TileShape::Kind::OneWay && s->polygon.empty();
            if (fullOneWay && runStart < 0) runStart = col;
            if (!fullOneWay && runStart >= 0) {
                runs.push_back({row, runStart, col - 1});
                runStart = -1;
            }
            if (s && s->kind == TileShape::Kind::OneWay && !s->polygon.empty()) {
                if (s->polygon.size() < 3) {
                    r.error = cellName(id, col, row) + ": collision polygon has fewer than 3 points";
                    return r;
                }
                // These points are not snapped to the lattice: each sloped tile becomes a collider
                // of its own, so there are no shared edges to match.
                std::vector<Vec2> poly;
                float bx = g.origin.x + float(col) * g.cellSize.x;
                float by = bottom + float(g.height - 1 - row) * g.cellSize.y;
                for (Vec2 v : s->polygon) {
                    if (!(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1)) {
                        r.error = cellName(id, col, row) + ": collision polygon point outside its cell";
                        return r;
                    }
                    poly.push_back({bx + v.x * g.cellSize.x, by + v.y * g.cellSize.y});
                }
                oneWayPolygons.push_back(std::move(poly));
            }
        }
    }

    auto toLocal = [](SceneObject& o, Vec2 w) {
        Vec3 l = o.transform().inverseTransformPoint({w.x, w.y, 0});
        return Vec2{l.x, l.y};
    };
    // All loops go into one collider, each as a closed path of its own.
    if (!loops.empty()) {
        std::vector<ChainPath> paths;
        for (auto& loop : loops) {
            ChainPath path;
            path.loop = true;
            for (Vec2 p : loop) path.points.push_back(toLocal(solid, p));
            paths.push_back(std::move(path));
        }
        solid.addComponent<ChainCollider>().setPaths(std::move(paths));
    }
    for (const Run& run : runs) {
        float x0 = g.origin.x + float(run.first) * g.cellSize.x;
        // One past the last column, so the box covers that whole cell: columns 2 to 3 with cells 1
        // wide span 2 to 4 from the origin.
        float x1 = g.origin.x + float(run.last + 1) * g.cellSize.x;
        float y0 = bottom + float(g.height - 1 - run.row) * g.cellSize.y;
        Vec2 lo = toLocal(oneWay, {x0, y0}), hi = toLocal(oneWay, {x1, y0 + g.cellSize.y});
        // A mirrored object can swap the two corners in local space; the absolute values keep the
        // size positive, and the midpoint is the same either way.
        Vec2 size{std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
        oneWay.addComponent<BoxCollider>().setSizeAndOffset(size, (lo + hi) * 0.5f);
    }
    for (auto& poly : oneWayPolygons) {
        std::vector<Vec2> local;
        for (Vec2 p : poly) local.push_back(toLocal(oneWay, p));
        oneWay.addComponent<PolygonCollider>().setPoints(std::move(local));
    }
    // Set only here, so each early return above reports failure. A joined run counts as one shape,
    // however many tiles it covers.
    r.ok = true;
    r.solidLoops = int(loops.size());
    r.oneWayShapes = int(runs.size() + oneWayPolygons.size());
    return r;
}

} // namespace eng
