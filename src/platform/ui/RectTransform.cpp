/*
 * Resolves a UI element's anchors, pivot, position and size into a rectangle, and maps that
 * rectangle to canvas space. Layout and transformation are separate passes: rect() climbs the
 * parents using plain rectangles, while toCanvas() climbs them again to multiply in rotation and
 * scale. Both climbs end at the root canvas. Nothing is cached, so a changed field shows in the
 * next call, and a deep hierarchy costs more per query.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace eng {

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("position", &RectTransform::position);
    t.field("size", &RectTransform::size);
}
ENG_REGISTER_COMPONENT(RectTransform)

RectTransform* RectTransform::parentRect() const {
    // A root canvas ends the climb even if its object has a parent; a nested canvas is laid out
    // like any other element.
    if (gameObject().getComponent<Canvas>() && gameObject().getComponent<Canvas>()->isRoot()) return nullptr;
    SceneObject* p = gameObject().parentObject();
    return p ? p->getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

UiRect RectTransform::parentSpaceRect() const {
    if (auto* c = gameObject().getComponent<Canvas>(); c && c->isRoot()) return c->rect();
    if (RectTransform* p = parentRect()) return p->rect();
    // An element without a rectangle above it lays out against its canvas.
    if (Canvas* c = canvas()) return c->rect();
    return {};
}

// For a parent {0, 0, 400, 200}, anchors (0, 0) to (1, 0), a centred pivot, position (0, 25) and
// size (-20, 50), the span is 400 by 0, so the size is 380 by 50. The pivot lands at (200, 25) and
// the result is {10, 0, 380, 50}.
UiRect RectTransform::rect() const {
    if (auto* c = gameObject().getComponent<Canvas>(); c && c->isRoot()) return c->rect();
    UiRect p = parentSpaceRect();
    Vec2 amin{p.x + anchorMin.x * p.w, p.y + anchorMin.y * p.h};
    Vec2 amax{p.x + anchorMax.x * p.w, p.y + anchorMax.y * p.h};
    Vec2 sz = (amax - amin) + size;
    Vec2 ref{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
    Vec2 pivotAt = ref + position;
    return {pivotAt.x - pivot.x * sz.x, pivotAt.y - pivot.y * sz.y, sz.x, sz.y};
}

UiMatrix RectTransform::localMatrix(const UiRect& r) const {
    const Transform& t = transform();
    Vec3 s = t.localScale();
    float rot = t.localRotation();
    if (rot == 0 && s.x == 1 && s.y == 1) return {};
    Vec2 piv{r.x + pivot.x * r.w, r.y + pivot.y * r.h};
    // Applied to a point from right to left: the pivot moves to the origin, scale comes before
    // rotation, then the pivot moves back, so it stays fixed.
    return UiMatrix::translate(piv) * UiMatrix::rotate(rot) * UiMatrix::scale({s.x, s.y}) * UiMatrix::translate(-piv);
}

UiMatrix RectTransform::toCanvas() const {
    if (auto* c = gameObject().getComponent<Canvas>(); c && c->isRoot()) return {};
    UiMatrix parent;
    if (RectTransform* p = parentRect()) parent = p->toCanvas();
    return parent * localMatrix(rect());
}

void RectTransform::canvasCorners(Vec2 out[4]) const {
    UiRect r = rect();
    UiMatrix m = toCanvas();
    out[0] = m.apply({r.x, r.y});
    out[1] = m.apply({r.x + r.w, r.y});
    out[2] = m.apply({r.x + r.w, r.y + r.h});
    out[3] = m.apply({r.x, r.y + r.h});
}

UiRect RectTransform::canvasBounds() const {
    Vec2 c[4];
    canvasCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The point is taken back into the element's unrotated space, where a plain range test works for a
// turned element too.
bool RectTransform::containsCanvasPoint(Vec2 p, float left, float top, float right, float bottom) const {
    UiRect r = rect();
    Vec2 local = toCanvas().inverse().apply(p);
    // A mirrored or squashed rectangle (negative size) still has an inside.
    float x0 = std::min(r.x, r.x + r.w), x1 = std::max(r.x, r.x + r.w);
    float y0 = std::min(r.y, r.y + r.h), y1 = std::max(r.y, r.y + r.h);
    return local.x >= x0 - left && local.x <= x1 + right && local.y >= y0 - top && local.y <= y1 + bottom;
}

void RectTransform::stretch(float left, float top, float right, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // With margins 10 left and 30 right in a parent 400 wide, the width is 360 and the pivot sits
    // at 200 - 10 = 190, giving edges at 10 and 370.
    size = {-(left + right), -(top + bottom)};
    position = {(left - right) / 2, (top - bottom) / 2};
}

void RectTransform::place(Vec2 anchor, Vec2 at, Vec2 sz, Vec2 piv) {
    // Equal anchors span nothing, so sz is the final size whatever the parent's size.
    anchorMin = anchorMax = anchor;
    pivot = piv;
    position = at;
    size = sz;
}

} // namespace eng
