/*
 * Merges polygons into outlines by cancelling edges that run in opposite directions. add() turns
 * each polygon counter-clockwise, so two neighbours walk their common side in opposite senses.
 * loops() then snaps the corners to an integer grid, splits edges at the vertices lying on them,
 * removes opposite pairs and chains what remains. Whole-number coordinates make the tests for
 * equal and collinear points exact, and both cancelling and linking depend on that.
 */
#include "platform/tiled/TileOutline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace eng {
namespace {

// Grid steps per unit. A power of two keeps common fractions exact in both directions: 0.5 becomes
// 2048 and comes back as 0.5.
constexpr double kSnap = 4096.0;

struct P {
    int64_t x, y;
    bool operator==(const P&) const = default;
    bool operator<(const P& o) const { return x != o.x ? x < o.x : y < o.y; }
};
struct PHash {
    size_t operator()(const P& p) const { return std::hash<int64_t>()(p.x * 73856093LL ^ p.y * 19349663LL); }
};
struct Edge {
    P a, b;
};

P snap(Vec2 v) { return {int64_t(std::llround(double(v.x) * kSnap)), int64_t(std::llround(double(v.y) * kSnap))}; }
Vec2 unsnap(P p) { return {float(double(p.x) / kSnap), float(double(p.y) / kSnap)}; }
// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a, and exactly 0 when the three are collinear.
int64_t cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// One cell of the vertex grid is one unit: tile shapes are a unit across, so an edge only needs
// the vertices of the cells its box touches.
int64_t cellOf(int64_t v) { return v >= 0 ? v / int64_t(kSnap) : -((-v + int64_t(kSnap) - 1) / int64_t(kSnap)); }

} // namespace

// Shoelace sum. The unit square gives 1 counter-clockwise and -1 clockwise.
double TileOutline::area(const Polygon& poly) {
    double a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2& p = poly[i];
        const Vec2& q = poly[(i + 1) % poly.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a / 2;
}

void TileOutline::add(const Polygon& polygon) {
    if (polygon.size() < 3) return;
    double a = area(polygon);
    if (std::fabs(a) < 1e-9) return;
    Polygon p = polygon;
    if (a < 0) std::reverse(p.begin(), p.end());
    polygons_.push_back(std::move(p));
}

std::vector<TileOutline::Polygon> TileOutline::loops() const {
    // Edges and vertices on the snapped grid.
    std::vector<Edge> edges;
    std::unordered_map<P, int, PHash> seen;
    std::map<std::pair<int64_t, int64_t>, std::vector<P>> cells;
    for (const Polygon& poly : polygons_) {
        std::vector<P> pts;
        for (const Vec2& v : poly) {
            P s = snap(v);
            // Corners closer than a grid step can snap together. Repeats are dropped here, and at
            // the seam between last and first point below, because a zero-length edge has no
            // direction to cancel or turn by.
            if (pts.empty() || !(pts.back() == s)) pts.push_back(s);
        }
        while (pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
        if (pts.size() < 3) continue;
        for (size_t i = 0; i < pts.size(); ++i) {
            edges.push_back({pts[i], pts[(i + 1) % pts.size()]});
            // The mapped value is not used. emplace() reports whether the vertex is new, so a
            // corner shared by four tiles enters its bucket once.
            if (seen.emplace(pts[i], 0).second) cells[{cellOf(pts[i].x), cellOf(pts[i].y)}].push_back(pts[i]);
        }
    }

    // Split every edge at the vertices lying on it, so that partly shared edges cancel piece by piece.
    std::vector<Edge> split;
    split.reserve(edges.size());
    for (const Edge& e : edges) {
        std::vector<P> on;
        int64_t x0 = cellOf(std::min(e.a.x, e.b.x)), x1 = cellOf(std::max(e.a.x, e.b.x));
        int64_t y0 = cellOf(std::min(e.a.y, e.b.y)), y1 = cellOf(std::max(e.a.y, e.b.y));
        // Bounds the search: an edge whose box covers more than 64 cells is kept whole.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) <= 64) {
            for (int64_t cx = x0; cx <= x1; ++cx)
                for (int64_t cy = y0; cy <= y1; ++cy) {
                    auto it = cells.find({cx, cy});
                    if (it == cells.end()) continue;
                    for (const P& v : it->second) {
                        if (v == e.a || v == e.b || cross(e.a, e.b, v) != 0) continue;
                        int64_t dot = (v.x - e.a.x) * (e.b.x - e.a.x) + (v.y - e.a.y) * (e.b.y - e.a.y);
                        int64_t len = (e.b.x - e.a.x) * (e.b.x - e.a.x) + (e.b.y - e.a.y) * (e.b.y - e.a.y);
                        // Keeps vertices strictly between the ends. For an edge from (0, 0) to
                        // (4096, 0), a vertex at x = 2048 gives 2048 * 4096, which lies between 0
                        // and 4096 * 4096.
                        if (dot > 0 && dot < len) on.push_back(v);
                    }
                }
        }
        auto key = [&](const P& v) { return (v.x - e.a.x) * (e.b.x - e.a.x) + (v.y - e.a.y) * (e.b.y - e.a.y); };
        std::sort(on.begin(), on.end(), [&](const P& l, const P& r) { return key(l) < key(r); });
        on.erase(std::unique(on.begin(), on.end()), on.end());
        P from = e.a;
        for (const P& v : on) {
            split.push_back({from, v});
            from = v;
        }
        split.push_back({from, e.b});
    }

    // Opposite edges cancel.
    std::map<std::pair<P, P>, int> count;
    for (const Edge& e : split) ++count[{e.a, e.b}];
    std::vector<Edge> outline;
    for (const Edge& e : split) {
        auto fwd = count.find({e.a, e.b});
        auto back = count.find({e.b, e.a});
        // Two boxes side by side give (1,0)->(1,1) and (1,1)->(1,0). The first one visited takes
        // both counts to 0, so the second is neither cancelled again nor put in the outline.
        if (back != count.end() && back->second > 0 && fwd->second > 0) {
            --back->second;
            --fwd->second;
            continue;
        }
        if (fwd->second > 0) {
            --fwd->second;
            outline.push_back(e);
        }
    }

    // Link into loops; at a vertex where two loops touch, turn furthest left so each solid keeps
    // its own loop.
    std::unordered_map<P, std::vector<size_t>, PHash> from;
    for (size_t i = 0; i < outline.size(); ++i) from[outline[i].a].push_back(i);
    std::vector<bool> used(outline.size(), false);
    std::vector<Polygon> out;
    for (size_t start = 0; start < outline.size(); ++start) {
        if (used[start]) continue;
        std::vector<P> loop;
        size_t cur = start;
        used[cur] = true;
        loop.push_back(outline[cur].a);
        for (size_t guard = 0; guard <= outline.size(); ++guard) {
            const Edge& e = outline[cur];
            // The start point is already in the loop, so it is not added a second time.
            if (e.b == outline[start].a) break;
            loop.push_back(e.b);
            auto it = from.find(e.b);
            size_t best = size_t(-1);
            double bestTurn = -10;
            if (it != from.end())
                for (size_t cand : it->second) {
                    if (used[cand]) continue;
                    const Edge& c = outline[cand];
                    double dx0 = double(e.b.x - e.a.x), dy0 = double(e.b.y - e.a.y);
                    double dx1 = double(c.b.x - c.a.x), dy1 = double(c.b.y - c.a.y);
                    // Angle from the incoming direction to the candidate, positive to the left.
                    // Let boxes (0,0)-(1,1) and (1,1)-(2,2) touch at (1,1): coming up the right
                    // side of the first, its own top edge scores +90 degrees and the other box's
                    // bottom edge -90, so the walk stays on the first box.
                    double turn = std::atan2(dx0 * dy1 - dy0 * dx1, dx0 * dx1 + dy0 * dy1);
                    if (turn > bestTurn) bestTurn = turn, best = cand;
                }
            if (best == size_t(-1)) break; // an open end cannot happen for closed inputs; drop it
            used[best] = true;
            cur = best;
        }
        // Drop collinear points (the middle of straight runs).
        bool changed = true;
        // Passes repeat until nothing changes, since removing one point gives its neighbours new
        // neighbours.
        while (changed && loop.size() >= 3) {
            changed = false;
            for (size_t i = 0; i < loop.size() && loop.size() >= 3; ++i) {
                const P& a = loop[(i + loop.size() - 1) % loop.size()];
                const P& b = loop[i];
                const P& c = loop[(i + 1) % loop.size()];
                if (cross(a, b, c) == 0) {
                    loop.erase(loop.begin() + long(i));
                    changed = true;
                    // Stays at the same place, where the next point has moved in. At i = 0 the
                    // unsigned value wraps and ++i brings it back to 0.
                    --i;
                }
            }
        }
        if (loop.size() < 3) continue;
        Polygon poly;
        for (const P& p : loop) poly.push_back(unsnap(p));
        out.push_back(std::move(poly));
    }
    return out;
}

} // namespace eng
