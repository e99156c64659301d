#pragma once
// The level's playable rectangle (the camera's limits). The player may not leave it sideways or
// upward, and dies when it falls below it. The level camera implements it; a level without one
// has no bounds.
#include "platform/math/Vec2.h"

class ILevelBounds {
public:
    virtual ~ILevelBounds() = default;

    virtual eng::Vec2 BoundsMin() const = 0;
    virtual eng::Vec2 BoundsMax() const = 0;
};
