#pragma once
// A rectangle of size around offset, in the object's local space (rotated and scaled with it).
#include "platform/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
    ENG_COMPONENT(BoxCollider)
public:
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);
    void setSizeAndOffset(Vec2 size, Vec2 offset);

    Bounds bounds() const override;
    void worldShapes(std::vector<ColliderShape>& out) const override;

private:
    Vec2 size_{1, 1};
};

} // namespace eng
