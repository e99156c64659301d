#pragma once
// Level geometry: one or more chains of one-sided segments with the solid on the left of the
// path's direction (counter-clockwise loops around solid ground, clockwise around holes). Chains
// give smooth contacts across vertices, so nothing snags on a seam. The inside of the loops counts
// as solid for queries: a ray starting there reports a hit at distance 0.
#include "platform/physics/ChainPath.h"
#include "platform/physics/Collider.h"

namespace eng {

class ChainCollider : public Collider {
    ENG_COMPONENT(ChainCollider)
public:
    const std::vector<ChainPath>& paths() const { return paths_; }
    void setPaths(std::vector<ChainPath> paths);
    void addPath(ChainPath path);

    void worldShapes(std::vector<ColliderShape>& out) const override;

private:
    std::vector<ChainPath> paths_;
};

} // namespace eng
