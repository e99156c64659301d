#pragma once
// A respawn point the player runs through. The first touch makes it the level's respawn point and
// plays the checkpoint sound; after that it is spent, so running back through an older checkpoint
// never moves the respawn point back. It needs a box-shaped trigger collider.
#include "combat/ITriggerPlayer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"

class CheckPoint : public eng::Component, public ITriggerPlayer {
    ENG_COMPONENT(CheckPoint)
public:
    eng::Asset<eng::Sprite> checkedImage; // shown on the object's SpriteRenderer once touched (optional)

    // Also outside Playing: a checkpoint touched during a boss intro still counts.
    void OnTrigger() override;

    bool isSpent() const { return spent_; }

protected:
    void onCreate() override;

private:
    bool spent_ = false;
};
