#pragma once
// Position, rotation about z (degrees) and scale of a scene object, relative to its parent.
// World values include every ancestor's scale, negative (mirrored) scale included. The up and
// right axes come from the rotation only, so mirroring an object never turns its axes.
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <string_view>
#include <vector>

namespace eng {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(float degrees);
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    float rotation() const; // world rotation in degrees
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(float degrees);
    void translate(Vec3 delta); // in world space

    Vec2 right() const;
    Vec2 up() const;

    // Local point of this transform to world and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec2 transformDirection(Vec2 local) const; // rotation only

    Transform* parent() const;
    // Reparent. keepWorld keeps the world position, rotation and scale where possible.
    void setParent(Transform* parent, bool keepWorld = true);
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* child(int index) const;
    Transform* find(std::string_view path) const; // "Child/Grandchild" by names
    bool isChildOf(const Transform& ancestor) const;

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    friend class ObjectCopier;
    void changed();
    struct Affine {
        float a, b, c, d, tx, ty, z, sz; // x' = a x + c y + tx ; y' = b x + d y + ty ; z' = sz z + z
    };
    Affine worldMatrix() const;

    SceneObject* owner_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
};

} // namespace eng
