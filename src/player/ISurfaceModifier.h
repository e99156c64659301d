#pragma once
// A surface that changes how the player accelerates on it: ice (friction below 1 stretches the
// smoothing time) or mud (friction above 1 divides the speed). The conveyor and surface zones
// implement it on the object the player stands on.
class ISurfaceModifier {
public:
    virtual ~ISurfaceModifier() = default;

    virtual float SurfaceFriction() const = 0;
};
