#pragma once
// The layout rectangle of a UI element, relative to its parent's rectangle (the canvas for a
// top-level element). Anchors are fractions of the parent rectangle ((0, 0) its top-left corner,
// (1, 1) its bottom-right); the element's size is the anchors' span plus `size`; its pivot point
// sits at the anchors' reference point plus `position`. The object's Transform adds rotation and
// scale about the pivot (its position is not used by UI elements).
#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiGeometry.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
    ENG_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0}; // of the pivot from the anchors' reference point, in canvas units
    Vec2 size{100, 100}; // added to the anchors' span; with both anchors at one point, the size

    // The rectangle in the parent element's space (before this element's rotation and scale).
    UiRect rect() const;
    // From this element's space to its canvas's space (canvas units, y-down).
    UiMatrix toCanvas() const;
    // The rectangle's corners in canvas units: top-left, top-right, bottom-right, bottom-left.
    void canvasCorners(Vec2 out[4]) const;
    // The canvas-space bounding box of the rectangle.
    UiRect canvasBounds() const;
    // Whether a canvas point falls in the rectangle grown by the given margins (in canvas units).
    bool containsCanvasPoint(Vec2 p, float left = 0, float top = 0, float right = 0, float bottom = 0) const;

    RectTransform* parentRect() const;
    // The canvas this element is drawn on (nearest Canvas at or above it), or nullptr.
    Canvas* canvas() const;

    // Shorthands for the common layouts.
    void stretch(float left = 0, float top = 0, float right = 0, float bottom = 0); // fill the parent with margins
    void place(Vec2 anchor, Vec2 at, Vec2 sz, Vec2 piv = {0.5f, 0.5f});

private:
    UiRect parentSpaceRect() const;
    UiMatrix localMatrix(const UiRect& r) const;
};

} // namespace eng
