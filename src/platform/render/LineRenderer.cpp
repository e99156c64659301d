/*
 * Turns a list of points into coloured quads, one per segment, and hands them to Graphics as a
 * single batch. worldPoint feeds both worldBounds and draw, so the box and the picture are built
 * from the same points. Depth is dropped there: the line is flat in x and y.
 */
#include "platform/render/LineRenderer.h"

#include "platform/render/Camera.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>

namespace eng {

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
    t.base<Drawable>();
    t.field("positions", &LineRenderer::positions);
    t.field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.field("loop", &LineRenderer::loop);
    t.field("width", &LineRenderer::width);
    t.field("startColor", &LineRenderer::startColor);
    t.field("endColor", &LineRenderer::endColor);
}
ENG_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::setPosition(int index, Vec3 p) {
    // An index outside the list is ignored and never grows it, so setPositionCount has to make
    // room first.
    if (index >= 0 && size_t(index) < positions.size()) positions[size_t(index)] = p;
}
Vec3 LineRenderer::position(int index) const {
    return index >= 0 && size_t(index) < positions.size() ? positions[size_t(index)] : Vec3{};
}

Vec2 LineRenderer::worldPoint(size_t i) const {
    Vec3 p = positions[i];
    if (!useWorldSpace) p = transform().transformPoint(p);
    return {p.x, p.y};
}

bool LineRenderer::worldBounds(WorldBounds& out) const {
    if (positions.size() < 2) return false;
    Vec2 a = worldPoint(0);
    out = {a.x, a.y, a.x, a.y};
    for (size_t i = 1; i < positions.size(); ++i) {
        Vec2 p = worldPoint(i);
        out.minX = std::min(out.minX, p.x);
        out.minY = std::min(out.minY, p.y);
        out.maxX = std::max(out.maxX, p.x);
        out.maxY = std::max(out.maxY, p.y);
    }
    // The box grows by half the width on each side: points (0,0) and (2,0) with width 0.1 give x
    // from -0.05 to 2.05 and y from -0.05 to 0.05.
    float h = width * 0.5f;
    out = {out.minX - h, out.minY - h, out.maxX + h, out.maxY + h};
    return true;
}

void LineRenderer::draw(const CameraView& view) {
    size_t n = positions.size();
    if (n < 2) return;
    std::vector<Vec2> pts;
    for (size_t i = 0; i < n; ++i) pts.push_back(view.toScreen(worldPoint(i)));
    // Repeating the first point adds the closing segment, so three points give three segments
    // instead of two.
    if (loop) pts.push_back(pts.front());
    // At least one pixel wide, so a thin line does not vanish when the camera is zoomed out.
    float w = std::max(1.0f, width * view.pixelsPerUnit);
    std::vector<Vertex2D> v;
    std::vector<int> idx;
    auto mat = material();
    size_t segs = pts.size() - 1;
    for (size_t i = 0; i < segs; ++i) {
        Vec2 a = pts[i], b = pts[i + 1];
        Vec2 d = (b - a).normalized();
        // Without a direction there is no normal to widen along. The skipped segment still uses up
        // its share of the gradient.
        if (d == Vec2{}) continue;
        Vec2 nrm{-d.y * w * 0.5f, d.x * w * 0.5f};
        // The gradient runs by segment number, not by length: with four segments, the second goes
        // from 0.25 to 0.5, where the third takes over.
        Color ca = Color::lerp(startColor, endColor, float(i) / float(segs));
        Color cb = Color::lerp(startColor, endColor, float(i + 1) / float(segs));
        // Taken before the four corners are pushed, so the indices 0 1 2 and 0 2 3 form two
        // triangles of this quad.
        int base = int(v.size());
        v.push_back({a + nrm, ca, {}});
        v.push_back({b + nrm, cb, {}});
        v.push_back({b - nrm, cb, {}});
        v.push_back({a - nrm, ca, {}});
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    view.graphics->drawGeometry(nullptr, v, idx, mat.get());
}

} // namespace eng
