#pragma once
// A player as the camera sees it: an object tagged "Player" with a box, a kinematic body, a
// Controller2D and the level's player seam. In its after-update step (before the camera's) it
// moves through the controller with the direction held, like the player, and can also be carried
// along (pushX, as a conveyor or a slide does) with no direction held. It stops while not playing.
#include "core/ILevelPlayer.h"
#include "platform/scene/Component.h"

namespace test {

class CameraTestPlayer : public eng::Component, public ILevelPlayer {
    ENG_COMPONENT(CameraTestPlayer)
public:
    float moveSpeed = 6;
    float inputX = 0; // the direction held: -1, 0, 1
    float pushX = 0;  // units per second moved without input
    bool isPlaying = true;

    void SetPlaying(bool playing) override { isPlaying = playing; }
    bool IsJetPackAvailable() const override { return false; }
    void SetJetPackAvailable(bool) override {}
    void SetJetpackEnergy(float) override {}
    PlayerState GetPlayerState() const override { return PlayerState::Ground; }
    void SetPlayerState(PlayerState) override {}
    void SetupParameter() override {}
    void Kill() override { isPlaying = false; }

protected:
    void afterUpdate() override;
};

} // namespace test
