#pragma once
// Small level pieces the player reacts to, until the level objects that play these parts exist:
// the level's bounds, a surface with a friction, a wind area and something that counts the
// player's trigger entries.
#include "combat/ITriggerPlayer.h"
#include "player/ILevelBounds.h"
#include "player/ISurfaceModifier.h"
#include "player/IWindArea.h"

#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"

namespace test {

class TestBounds : public eng::Component, public ILevelBounds {
    ENG_COMPONENT(TestBounds)
public:
    eng::Vec2 min{-1000, -1000}, max{1000, 1000};
    eng::Vec2 BoundsMin() const override { return min; }
    eng::Vec2 BoundsMax() const override { return max; }
};

class TestSurface : public eng::Component, public ISurfaceModifier {
    ENG_COMPONENT(TestSurface)
public:
    float friction = 1;
    float SurfaceFriction() const override { return friction; }
};

class TestWind : public eng::Component, public IWindArea {
    ENG_COMPONENT(TestWind)
public:
    float gravity = 3;
    float WindGravity() const override { return gravity; }
};

class TestPickup : public eng::Component, public ITriggerPlayer {
    ENG_COMPONENT(TestPickup)
public:
    int triggered = 0;
    void OnTrigger() override { ++triggered; }
};

} // namespace test
