#pragma once
// The main camera's projection of world points onto the screen, in the coordinates that objects
// parented to the UI canvas are positioned in.
#include "platform/math/Vec3.h"

class IWorldToScreen {
public:
    virtual ~IWorldToScreen() = default;

    virtual eng::Vec3 WorldToScreenPoint(eng::Vec3 world) const = 0;
};
