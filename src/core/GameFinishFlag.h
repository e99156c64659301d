#pragma once
// The flag at the end of the level: touching it while the level runs shows the reached flag and
// finishes the level. A second touch finds the level finished already and does nothing.
#include "combat/ITriggerPlayer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class GameFinishFlag : public eng::Component, public ITriggerPlayer {
    ENG_COMPONENT(GameFinishFlag)
public:
    eng::Ref<eng::SpriteRenderer> spriteRenderer; // the object's own when not set
    eng::Asset<eng::Sprite> checkedImage;         // shown once reached

    void OnTrigger() override;

protected:
    void onCreate() override;
};
