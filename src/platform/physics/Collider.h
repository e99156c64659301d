#pragma once
// The base of every collision shape on a scene object. An object with colliders and no Rigidbody
// (on itself or an ancestor) is static; with one, its colliders move with that body.
//
// Geometry is given in the object's local space (offset, size, points) and follows the object's
// world position, rotation and scale. Changes of fields, of the transform and of the enabled
// state reach the physics world at once.
#include "platform/physics/Bounds.h"
#include "platform/physics/ColliderShape.h"
#include "platform/scene/Component.h"

#include <vector>

namespace eng {

class Rigidbody;
namespace detail {
struct ColliderBinding;
}

class Collider : public Component, public SceneObject::TransformListener {
    ENG_COMPONENT(Collider)
public:
    ~Collider() override;

    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);
    float density() const { return density_; }

    // Exact world bounds of the geometry (no Box2D skin or broad-phase margin).
    virtual Bounds bounds() const;
    // The geometry in world space; appended to out.
    virtual void worldShapes(std::vector<ColliderShape>& out) const = 0;

    // The body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;
    // True while the collider is part of the physics world (enabled, object active, world present).
    bool isInWorld() const { return binding_ != nullptr; }

    // Whether a world point lies inside or on the shape (closed chains count their inside).
    bool overlapPoint(Vec2 point) const;
    // The point of the shape closest to p; p itself when it lies inside.
    Vec2 closestPoint(Vec2 p) const;

    void onTransformChanged() override;

protected:
    // Subclasses call this after a geometry field changed.
    void geometryChanged();
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    Vec2 offset_{};
    bool isTrigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    float density_ = 1;

private:
    friend struct detail::ColliderBinding;
    friend class PhysicsWorld;
    detail::ColliderBinding* binding_ = nullptr;
};

} // namespace eng
