/*
 * Turns collider shapes and recorded queries into coloured line segments. colliderLines() reads
 * the world afresh on each call, while the record functions store lines in queries_, which
 * queryLines() copies out and clearFrame() empties. The record functions don't test recording()
 * themselves: the queries do that before calling.
 */
#include "platform/physics/PhysicsDebugDraw.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace eng {

namespace {
constexpr Color kStatic{0.3f, 0.9f, 0.3f, 1};
constexpr Color kMoving{0.3f, 0.6f, 1.0f, 1};
constexpr Color kTrigger{1.0f, 0.8f, 0.2f, 1};
constexpr Color kRayMiss{0.2f, 1.0f, 0.2f, 1};
constexpr Color kRayHit{1.0f, 0.2f, 0.2f, 1};
constexpr Color kHit{1.0f, 0.3f, 1.0f, 1};

template <class Add> void circle(Vec2 c, float r, Color color, Add&& add) {
    constexpr int n = 16;
    for (int i = 0; i < n; ++i) {
        float a0 = 2 * 3.14159265f * float(i) / n, a1 = 2 * 3.14159265f * float(i + 1) / n;
        add(c + Vec2{std::cos(a0), std::sin(a0)} * r, c + Vec2{std::cos(a1), std::sin(a1)} * r, color);
    }
}
} // namespace

void PhysicsDebugDraw::colliderLines(const PhysicsWorld& world, std::vector<Line>& out) const {
    std::vector<ColliderShape> shapes;
    auto add = [&](Vec2 a, Vec2 b, Color c) { out.push_back({a, b, c}); };
    for (Collider* c : world.colliders()) {
        Color color = c->isTrigger() ? kTrigger : (c->attachedRigidbody() ? kMoving : kStatic);
        // worldShapes() appends, so without this the outlines of earlier colliders would be drawn
        // again in this one's colour.
        shapes.clear();
        c->worldShapes(shapes);
        for (auto& s : shapes) {
            if (s.kind == ColliderShape::Kind::Circle) {
                circle(s.center, s.radius, color, add);
                continue;
            }
            bool closed = s.kind == ColliderShape::Kind::Polygon || s.loop;
            size_t n = s.points.size();
            // Four open points give 3 segments, four closed ones give 4, the last from point 3
            // back to 0. Adding to i instead of subtracting from the unsigned n keeps an empty
            // list from wrapping round.
            for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) add(s.points[i], s.points[(i + 1) % n], color);
        }
    }
}

void PhysicsDebugDraw::queryLines(std::vector<Line>& out) const { out.insert(out.end(), queries_.begin(), queries_.end()); }

void PhysicsDebugDraw::add(Vec2 a, Vec2 b, Color c) {
    // Lines past the cap are dropped until the next clearFrame(), which bounds the memory a busy
    // frame can take.
    if (queries_.size() < kMaxLines) queries_.push_back({a, b, c});
}

void PhysicsDebugDraw::recordRay(Vec2 from, Vec2 to, bool hit) { add(from, to, hit ? kRayHit : kRayMiss); }

void PhysicsDebugDraw::recordHit(Vec2 point, Vec2 normal) {
    constexpr float s = 0.08f;
    add(point - Vec2{s, s}, point + Vec2{s, s}, kHit);
    add(point - Vec2{s, -s}, point + Vec2{s, -s}, kHit);
    add(point, point + normal * 0.4f, kHit);
}

void PhysicsDebugDraw::recordBox(Vec2 center, Vec2 size, float angle, bool hit) {
    // Angles come in degrees: at 90, ax is (0, 1) and ay is (-1, 0).
    float r = angle * 3.14159265f / 180.0f;
    Vec2 ax{std::cos(r), std::sin(r)}, ay{-std::sin(r), std::cos(r)};
    Vec2 h = size * 0.5f;
    Vec2 p[4] = {center - ax * h.x - ay * h.y, center + ax * h.x - ay * h.y, center + ax * h.x + ay * h.y,
                 center - ax * h.x + ay * h.y};
    for (int i = 0; i < 4; ++i) add(p[i], p[(i + 1) % 4], hit ? kRayHit : kRayMiss);
}

void PhysicsDebugDraw::recordCircle(Vec2 center, float radius, bool hit) {
    circle(center, radius, hit ? kRayHit : kRayMiss, [&](Vec2 a, Vec2 b, Color c) { add(a, b, c); });
}

} // namespace eng
