#pragma once
// What a physics query may hit besides its layer mask.
namespace eng {

class SceneObject;

struct QueryFilter {
    const SceneObject* ignore = nullptr; // colliders of this object (not its children) are skipped
    bool hitTriggers = true;             // ladders and zones are found by queries
};

} // namespace eng
