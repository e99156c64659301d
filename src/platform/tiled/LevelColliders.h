#pragma once
// The builder's one seam to the physics service: colliders are made by their registered type names
// and configured through their field tables, exactly as a scene file would configure them, so
// the level builder needs no physics header. Each returns false (and says why in `error`) when the
// collider type is not part of the build or refuses the values.
#include "platform/math/Vec2.h"

#include <string>
#include <vector>

namespace eng {

class SceneObject;

class LevelColliders {
public:
    // Closed chains, solid on the left of each loop's direction.
    static bool addChains(SceneObject& object, const std::vector<std::vector<Vec2>>& loops, std::string& error);
    static bool addPolygon(SceneObject& object, const std::vector<Vec2>& points, bool trigger, std::string& error);
    static bool addBox(SceneObject& object, Vec2 size, Vec2 offset, bool trigger, std::string& error);
    // Sets the size of the object's first box collider; false when it has none.
    static bool resizeBox(SceneObject& object, Vec2 size);
};

} // namespace eng
