#pragma once
// Line lists for a debug overlay: collider outlines, the rays and casts of recent queries and their
// hits. Queries are recorded only while recording is on, and the record is cleared at the end of
// every frame, so the renderer draws what the frame asked.
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"

#include <vector>

namespace eng {

class PhysicsWorld;

class PhysicsDebugDraw {
public:
    struct Line {
        Vec2 a, b;
        Color color;
    };

    bool recording() const { return recording_; }
    void setRecording(bool on) { recording_ = on; }

    // Appends the outlines of every collider in the world (triggers, static, moving in their own colours).
    void colliderLines(const PhysicsWorld& world, std::vector<Line>& out) const;
    // Appends this frame's query rays (green: no hit, red: up to the hit) and hit markers (point and normal).
    void queryLines(std::vector<Line>& out) const;

    // Used by the queries.
    void recordRay(Vec2 from, Vec2 to, bool hit);
    void recordHit(Vec2 point, Vec2 normal);
    void recordBox(Vec2 center, Vec2 size, float angle, bool hit);
    void recordCircle(Vec2 center, float radius, bool hit);
    void clearFrame() { queries_.clear(); }

private:
    static constexpr size_t kMaxLines = 8192;
    void add(Vec2 a, Vec2 b, Color c);
    bool recording_ = false;
    std::vector<Line> queries_;
};

} // namespace eng
