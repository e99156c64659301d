/*
 * Works out world values on demand by walking up the parent chain; none are cached, so a change to
 * an ancestor shows in the next read. Setters of position, rotation and scale store local values,
 * first turning world input into the parent's space, then call changed() to tell the owning
 * object. setParent() keeps parent_ and both parents' children_ in step.
 */
#include "platform/scene/Transform.h"

#include "platform/math/Mathf.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace eng {

// The columns are the x axis (a, b) and y axis (c, d); z is only scaled and shifted. For a root
// with rotation 90 and scale (2, 1) they are (0, 2) and (-1, 0).
Transform::Affine Transform::worldMatrix() const {
    float r = localRotation_ * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    // local = T * R * S
    Affine local{cs * localScale_.x, sn * localScale_.x, -sn * localScale_.y, cs * localScale_.y,
                 localPosition_.x,   localPosition_.y,   localPosition_.z,    localScale_.z};
    if (!parent_) return local;
    Affine p = parent_->transform_.worldMatrix();
    // Parent times local, so the child's own transform applies first. Local x 3 under an unrotated
    // parent at x 10 with scale 2 gives 2 * 3 + 10 = 16.
    return Affine{p.a * local.a + p.c * local.b,
                  p.b * local.a + p.d * local.b,
                  p.a * local.c + p.c * local.d,
                  p.b * local.c + p.d * local.d,
                  p.a * local.tx + p.c * local.ty + p.tx,
                  p.b * local.tx + p.d * local.ty + p.ty,
                  p.sz * local.z + p.z,
                  p.sz * local.sz};
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    changed();
}
void Transform::setLocalRotation(float degrees) {
    localRotation_ = degrees;
    changed();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    changed();
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    Affine m = worldMatrix();
    return {m.tx, m.ty, m.z};
}

// The sum is not wrapped: 270 under a parent at 180 gives 450.
float Transform::rotation() const {
    float r = localRotation_;
    for (SceneObject* p = parent_; p; p = p->transform_.parent_) r += p->transform_.localRotation_;
    return r;
}

// A per-axis product that ignores rotation: an unscaled child turned 90 under a parent scaled (2,
// 1) reports (2, 1), though its own x axis is stretched by 1.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (SceneObject* p = parent_; p; p = p->transform_.parent_) {
        s.x *= p->transform_.localScale_.x;
        s.y *= p->transform_.localScale_.y;
        s.z *= p->transform_.localScale_.z;
    }
    return s;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    Affine m = worldMatrix();
    return {m.a * local.x + m.c * local.y + m.tx, m.b * local.x + m.d * local.y + m.ty, m.sz * local.z + m.z};
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Affine m = worldMatrix();
    // The determinant equals the product of the x and y scales up the chain. It is negative when
    // mirrored, hence the fabs below.
    float det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12f) return {0, 0, 0}; // a zero scale folds the plane: nothing maps back
    float x = world.x - m.tx, y = world.y - m.ty;
    float z = m.sz != 0 ? (world.z - m.z) / m.sz : 0.0f;
    return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det, z};
}

Vec2 Transform::transformDirection(Vec2 local) const {
    float r = rotation() * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * local.x - sn * local.y, sn * local.x + cs * local.y};
}

void Transform::setPosition(Vec3 p) {
    if (!parent_) {
        localPosition_ = p;
    } else {
        localPosition_ = parent_->transform_.inverseTransformPoint(p);
    }
    changed();
}

void Transform::setRotation(float degrees) {
    float parentRotation = parent_ ? parent_->transform_.rotation() : 0.0f;
    localRotation_ = degrees - parentRotation;
    changed();
}

void Transform::translate(Vec3 delta) { setPosition(position() + delta); }

Vec2 Transform::right() const { return transformDirection({1, 0}); }
Vec2 Transform::up() const { return transformDirection({0, 1}); }

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

Transform* Transform::child(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return &children_[index]->transform_;
}

// An empty path returns this transform. Each step takes the first child with that name and never
// backtracks, so a later sibling of the same name is not tried when the rest of the path fails.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (SceneObject* c : at->children_)
            if (c->name() == part) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// A transform counts as its own child here, which is how setParent() also refuses to make an
// object its own parent.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    SceneObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == parent_) return;
    if (newParent && newParent->isChildOf(*this)) return; // would make a cycle
    // Taken before relinking, as these walk the old parent chain.
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->transform_.children_, owner_);
    parent_ = np;
    if (np) np->transform_.children_.push_back(owner_);
    if (keepWorld) {
        Vec3 ps = np ? np->transform_.lossyScale() : Vec3{1, 1, 1};
        // World scale 6 under a parent scale of 2 stores 3; a zero parent scale keeps the world
        // value instead of dividing by zero.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        localRotation_ = worldRot - (np ? np->transform_.rotation() : 0.0f);
        localPosition_ = np ? np->transform_.inverseTransformPoint(worldPos) : worldPos;
    }
    // Hooks may run here, so the links and local values must already be in place. A root counts as
    // having an active parent.
    owner_->refreshActive(np ? np->activeInHierarchy() : true);
    changed();
}

void Transform::changed() { owner_->transformChanged(); }

} // namespace eng
