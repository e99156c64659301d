#pragma once
// Stand-ins for the player as the character physics sees it: its ladder state and input, its
// place in the level's flow, and a body that falls each frame as the player does.
#include "core/ILevelPlayer.h"
#include "physics/ILadderClimber.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace test {

class StandInClimber : public eng::Component, public ILevelPlayer, public ILadderClimber {
    ENG_COMPONENT(StandInClimber)
public:
    bool climbing = false;
    bool ladderAbove = false;
    bool ladderBelow = false;
    eng::Ref<eng::SceneObject> ladder;
    float inputY = 0;

    bool IsClimbing() const override { return climbing; }
    void SetClimbing(bool c) override { climbing = c; }
    eng::SceneObject* CurrentLadder() const override { return ladder.get(); }
    bool IsLadderAbove() const override { return ladderAbove; }
    bool IsLadderBelow() const override { return ladderBelow; }
    void ClearVerticalInput() override { inputY = 0; }

    void SetPlaying(bool) override {}
    bool IsJetPackAvailable() const override { return false; }
    void SetJetPackAvailable(bool) override {}
    void SetJetpackEnergy(float) override {}
    PlayerState GetPlayerState() const override { return PlayerState::Ground; }
    void SetPlayerState(PlayerState) override {}
    void SetupParameter() override {}
    void Kill() override {}
};

// Moves its Controller2D by `velocity` x frame time after every update, as the player does.
class Walker : public eng::Component {
    ENG_COMPONENT(Walker)
public:
    eng::Vec3 velocity;
    bool isPlayer = true;

protected:
    void afterUpdate() override;
};

} // namespace test
