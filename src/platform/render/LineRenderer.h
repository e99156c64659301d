#pragma once
// A polyline of `width` world units through its points (world space, or the object's local space
// when useWorldSpace is false), coloured from startColor to endColor. Fewer than two points draw
// nothing. File fields: positions, useWorldSpace, width, startColor, endColor, loop, sortingLayer,
// sortingOrder, material.
#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/render/Drawable.h"

#include <vector>

namespace eng {

class LineRenderer : public Drawable {
    ENG_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float width = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return int(positions.size()); }
    void setPositionCount(int n) { positions.resize(n < 0 ? 0 : size_t(n)); }
    void setPosition(int index, Vec3 p);
    Vec3 position(int index) const;

    bool worldBounds(WorldBounds& out) const override;
    void draw(const CameraView& view) override;

private:
    Vec2 worldPoint(size_t i) const;
};

} // namespace eng
