#pragma once
// Rectangles and 2D affine maps of the UI. UI space is y-down: (0, 0) is the top-left corner of a
// canvas, x grows to the right and y downwards, in canvas units.
#include "platform/math/Vec2.h"

#include <cmath>

namespace eng {

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + w, y + h}; }
    constexpr Vec2 size() const { return {w, h}; }
    constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
    constexpr bool operator==(const UiRect&) const = default;
};

// x' = a x + c y + tx ; y' = b x + d y + ty
struct UiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr UiMatrix operator*(const UiMatrix& o) const { // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    // The identity's inverse for a map that squashes everything to a line (a scale of 0).
    UiMatrix inverse() const {
        float det = determinant();
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 1e30f, 1e30f};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    bool isAxisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
    static constexpr UiMatrix translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr UiMatrix scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Positive degrees turn counter-clockwise on screen, as in the world.
    static UiMatrix rotate(float degrees) {
        float r = degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, -sn, sn, cs, 0, 0};
    }
};

} // namespace eng
