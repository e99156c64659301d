#pragma once
// A circle of radius around offset; the radius scales with the larger of the object's scales.
#include "platform/physics/Collider.h"

namespace eng {

class CircleCollider : public Collider {
    ENG_COMPONENT(CircleCollider)
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

    Bounds bounds() const override;
    void worldShapes(std::vector<ColliderShape>& out) const override;

private:
    float radius_ = 0.5f;
};

} // namespace eng
