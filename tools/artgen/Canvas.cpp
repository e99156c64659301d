/*
 * Rasterises shapes straight into an image that the caller owns. Apart from fill and outline, the
 * shapes set their pixels through plot, which wraps and clips, so they may reach past the edges.
 * Colours replace what is there without blending, so drawing with alpha 0 erases.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace artgen {

void Canvas::plot(int x, int y, Rgba c) {
    // In C++ the remainder of a negative number is negative, hence the second step: at width 16, x
    // = -1 gives -1, then 15. Rows never wrap.
    if (wrapX_ && image_.width() > 0) x = ((x % image_.width()) + image_.width()) % image_.width();
    if (image_.contains(x, y)) image_.set(x, y, c);
}

void Canvas::fill(Rgba c) {
    for (int y = 0; y < image_.height(); ++y)
        for (int x = 0; x < image_.width(); ++x) image_.set(x, y, c);
}

// A zero or negative width or height draws nothing.
void Canvas::rect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) plot(i, j, c);
}

void Canvas::dither(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (((i + j) & 1) == 0) plot(i, j, c);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, Rgba c) {
    // Also guards the divisions below.
    if (rx <= 0 || ry <= 0) return;
    int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Tests pixel centres: with cx = 2 and rx = 2, column 3 gives 0.75 and may be inside,
            // column 4 gives 1.25 and is not.
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) plot(x, y, c);
        }
    }
}

// Bresenham's algorithm, both ends included. From (0,0) to (2,1) it plots (0,0), (1,1) and (2,1).
void Canvas::line(int x0, int y0, int x1, int y1, Rgba c) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Taken once, since the first step changes err before the second test; both may fire for a
        // diagonal move.
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Canvas::polygon(const std::vector<std::pair<double, double>>& pts, Rgba c) {
    if (pts.size() < 3) return;
    double minY = pts[0].second, maxY = pts[0].second;
    for (auto& p : pts) { minY = std::min(minY, p.second); maxY = std::max(maxY, p.second); }
    // Only rows are clipped here; columns are left to plot, which may wrap them.
    int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    int y1 = std::min(image_.height() - 1, static_cast<int>(std::ceil(maxY)));
    std::vector<double> xs;
    for (int y = y0; y <= y1; ++y) {
        double sy = y + 0.5;
        xs.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            auto [ax, ay] = pts[i];
            auto [bx, by] = pts[(i + 1) % pts.size()];
            // The half-open test counts a vertex lying on the scan line once and skips level
            // edges, so by - ay is never 0.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) * (bx - ax) / (by - ay));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Keeps pixels whose centres lie in the span: 1.0 to 4.0 gives columns 1 to 3.
            int xa = static_cast<int>(std::ceil(xs[i] - 0.5));
            int xb = static_cast<int>(std::floor(xs[i + 1] - 0.5));
            for (int x = xa; x <= xb; ++x) plot(x, y, c);
        }
    }
}

void Canvas::outline(Rgba c) {
    // Tests read this copy, otherwise fresh outline pixels would count as opaque and spread.
    Image before = image_;
    auto opaque = [&](int x, int y) {
        if (wrapX_ && before.width() > 0) x = ((x % before.width()) + before.width()) % before.width();
        return before.contains(x, y) && before.at(x, y).a != 0;
    };
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.at(x, y).a == 0 && (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1)))
                image_.set(x, y, c);
}

}  // namespace artgen
