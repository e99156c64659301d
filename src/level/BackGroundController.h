#pragma once
// Parallax backgrounds by texture scrolling: up to three tiled sprite renderers (background,
// midground, foreground) whose texture offset follows how far the target (the main camera by
// default) has moved sideways since the level started, each at its own rate. Only the fractional
// part of an offset matters, so it is kept in (-1, 1); the vertical offset stays as it was.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace eng {
class SpriteRenderer;
}

class BackGroundController : public eng::Component {
    ENG_COMPONENT(BackGroundController)
public:
    eng::Ref<eng::SpriteRenderer> Background, Midground, Forceground;
    float speedBG = 0, speedMG = 0, speedFG = 0; // texture repeats per world unit moved
    eng::Ref<eng::SceneObject> target;           // the main camera's object when not set

    float startPosX = 0;

    // renderer's offset x = the remainder of distance × speed divided by 1, sign kept.
    static void ScrollX(eng::SpriteRenderer* renderer, float distance, float speed);

protected:
    void onFirstFrame() override;
    // After the camera's after-update step, so the layers match the view drawn this frame.
    void afterUpdate() override;

private:
    eng::SceneObject* followed();
};
