/*
 * Supplies what all collider shapes share: joining and leaving the physics world, passing on
 * changes, and answering bounds and point queries. A non-null binding_ marks a collider that is in
 * the world; without it the setters only store their values. The queries use nothing but
 * worldShapes(), so they do not depend on the binding.
 */
#include "platform/physics/Collider.h"

#include "platform/log/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/TypeBuilder.h"

#include <limits>

namespace eng {

namespace {

// Projects p onto the line through a and b, then clamps t to stay on the segment. For p = (3,1), a
// = (0,0), b = (2,0), t is 1.5, clamped to 1, so the closest point is (2,0) and the result 2. If a
// equals b, t is 0 and a is used.
float segmentDistanceSq(Vec2 p, Vec2 a, Vec2 b, Vec2* closest) {
    Vec2 ab = b - a;
    float len = ab.lengthSquared();
    float t = len > 0 ? std::clamp(Vec2::dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
    Vec2 c = a + ab * t;
    if (closest) *closest = c;
    return (p - c).lengthSquared();
}

// Nonzero winding of a closed outline (either orientation counts for polygons).
int winding(Vec2 p, const std::vector<Vec2>& pts) {
    // Counts edges crossing p's height with p on their inner side. One end of each edge is
    // inclusive and the other exclusive, so a vertex exactly at that height is not counted twice.
    // For (0.5,0.5) in a counter-clockwise unit square only the right edge counts, giving 1;
    // clockwise gives -1.
    int w = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % n];
        float cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y) {
            if (b.y > p.y && cross > 0) ++w;
        } else if (b.y <= p.y && cross < 0) {
            --w;
        }
    }
    return w;
}

bool onOutline(Vec2 p, const std::vector<Vec2>& pts, bool closed) {
    size_t n = pts.size();
    // An open path has no segment from last to first. Adding to i rather than subtracting from n
    // keeps the unsigned comparison right for an empty list. The limit is a squared distance, so
    // it means 1e-6 units.
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i)
        if (segmentDistanceSq(p, pts[i], pts[(i + 1) % n], nullptr) < 1e-12f) return true;
    return false;
}

} // namespace

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("offset", &Collider::offset_);
    t.field("isTrigger", &Collider::isTrigger_);
    t.field("friction", &Collider::friction_);
    t.field("bounciness", &Collider::bounciness_);
    t.field("density", &Collider::density_);
}
ENG_REGISTER_COMPONENT(Collider)

SceneObject& Collision::gameObject() const { return collider->gameObject(); }

// A collider destroyed while still bound is taken out here, so the world does not keep a reference
// to a dead object. The world itself may already be gone.
Collider::~Collider() {
    if (binding_)
        if (PhysicsWorld* w = PhysicsWorld::current()) w->impl().removeCollider(*this);
}

void Collider::onEnable() {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) {
        Log::error("object '{}': a collider was enabled but no physics world exists", gameObject().name());
        return;
    }
    w->impl().addCollider(*this);
}

void Collider::onDisable() {
    if (binding_)
        if (PhysicsWorld* w = PhysicsWorld::current()) w->impl().removeCollider(*this);
}

void Collider::onDestroy() { onDisable(); }

void Collider::onTransformChanged() {
    if (binding_)
        if (PhysicsWorld* w = PhysicsWorld::current()) w->impl().colliderMoved(*binding_);
}

void Collider::geometryChanged() {
    if (binding_)
        if (PhysicsWorld* w = PhysicsWorld::current()) w->impl().rebuild(*binding_);
}

void Collider::setOffset(Vec2 offset) {
    offset_ = offset;
    geometryChanged();
}
void Collider::setTrigger(bool trigger) {
    // Setting the same value again must not cost a rebuild.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    geometryChanged();
}
void Collider::setFriction(float friction) {
    friction_ = friction;
    // Friction does not alter the shape, so it is written to the existing fixtures without a
    // rebuild. setBounciness works the same way.
    if (binding_)
        for (b2Fixture* f : binding_->fixtures) f->SetFriction(friction);
}
void Collider::setBounciness(float bounciness) {
    bounciness_ = bounciness;
    if (binding_)
        for (b2Fixture* f : binding_->fixtures) f->SetRestitution(bounciness);
}

Rigidbody* Collider::attachedRigidbody() const { return binding_ ? binding_->rigidbody : nullptr; }

Bounds Collider::bounds() const {
    std::vector<ColliderShape> shapes;
    worldShapes(shapes);
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starts inside out, so the first point grown replaces both corners.
    Bounds b{{inf, inf}, {-inf, -inf}};
    auto grow = [&](Vec2 p) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    };
    for (auto& s : shapes) {
        if (s.kind == ColliderShape::Kind::Circle) {
            grow(s.center - Vec2{s.radius, s.radius});
            grow(s.center + Vec2{s.radius, s.radius});
        }
        for (Vec2 p : s.points) grow(p);
    }
    // Still inside out means that no shape gave a point, as with a chain without paths; the box
    // then shrinks to the object's position.
    if (b.min.x > b.max.x) {
        Vec3 p = transform().position();
        return Bounds{{p.x, p.y}, {p.x, p.y}};
    }
    return b;
}

// A circle or polygon decides at its first hit, but closed chains must be summed before deciding.
// Inside a clockwise hole in a counter-clockwise outline the sum is 1 - 1 = 0, so the point is
// outside. A point on any closed outline counts as inside, even on a hole's edge.
bool Collider::overlapPoint(Vec2 point) const {
    std::vector<ColliderShape> shapes;
    worldShapes(shapes);
    int chainWinding = 0;
    for (auto& s : shapes) {
        switch (s.kind) {
        case ColliderShape::Kind::Circle:
            if ((point - s.center).lengthSquared() <= s.radius * s.radius) return true;
            break;
        case ColliderShape::Kind::Polygon:
            if (s.points.size() >= 3 && (winding(point, s.points) != 0 || onOutline(point, s.points, true))) return true;
            break;
        case ColliderShape::Kind::Chain:
            if (s.loop && s.points.size() >= 3) {
                chainWinding += winding(point, s.points);
                if (onOutline(point, s.points, true)) return true;
            }
            break;
        // Edges have no inside, and neither do open chains, so they never contain a point.
        case ColliderShape::Kind::Edges:
            break;
        }
    }
    return chainWinding != 0;
}

Vec2 Collider::closestPoint(Vec2 p) const {
    if (overlapPoint(p)) return p;
    std::vector<ColliderShape> shapes;
    worldShapes(shapes);
    float best = std::numeric_limits<float>::infinity();
    // Returned unchanged when the collider has no geometry.
    Vec2 result = p;
    for (auto& s : shapes) {
        if (s.kind == ColliderShape::Kind::Circle) {
            Vec2 d = p - s.center;
            float len = d.length();
            // Scales the direction from the centre to the radius: centre (0,0), radius 1 and p =
            // (3,4) give len 5 and c = (0.6, 0.8).
            Vec2 c = len > 0 ? s.center + d * (s.radius / len) : s.center;
            float dist = (p - c).lengthSquared();
            if (dist < best) best = dist, result = c;
            continue;
        }
        // Polygons are closed whatever loop says, as worldShapes leaves that flag false for them.
        bool closed = s.kind == ColliderShape::Kind::Polygon || s.loop;
        size_t n = s.points.size();
        for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
            Vec2 c;
            float dist = segmentDistanceSq(p, s.points[i], s.points[(i + 1) % n], &c);
            if (dist < best) best = dist, result = c;
        }
    }
    return result;
}

} // namespace eng
