/*
 * Keeps a list of local paths and turns each into its own world-space chain shape. It has no
 * bounds of its own: the base class derives them from the points produced here.
 */
#include "platform/physics/ChainCollider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>

namespace eng {

void ChainPath::describe(TypeBuilder<ChainPath>& t) {
    t.field("points", &ChainPath::points);
    t.field("loop", &ChainPath::loop);
}

void ChainCollider::describe(TypeBuilder<ChainCollider>& t) {
    t.base<Collider>();
    t.field("paths", &ChainCollider::paths_);
}
ENG_REGISTER_COMPONENT(ChainCollider)

void ChainCollider::setPaths(std::vector<ChainPath> paths) {
    paths_ = std::move(paths);
    geometryChanged();
}

// Notifies on every call, so setPaths is cheaper for adding many paths at once.
void ChainCollider::addPath(ChainPath path) {
    paths_.push_back(std::move(path));
    geometryChanged();
}

void ChainCollider::worldShapes(std::vector<ColliderShape>& out) const {
    detail::LocalToWorld m(transform());
    for (const ChainPath& path : paths_) {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Chain;
        s.loop = path.loop;
        s.points.reserve(path.points.size());
        // The offset is added before mapping, so it turns and scales with the object. Mirrored in
        // x, the path (0,0), (1,0), (1,1) becomes (0,0), (-1,0), (-1,1), which runs clockwise
        // until it is reversed.
        for (Vec2 p : path.points) s.points.push_back(m(p + offset_));
        // A mirrored object turns the path around; reversing keeps the solid side where it was.
        if (m.mirrored()) std::reverse(s.points.begin(), s.points.end());
        out.push_back(std::move(s));
    }
}

} // namespace eng
