#pragma once
// Flowing water: scrolls its own tiled sprite's texture sideways at `speed` repeats per second of
// game time (it stops with the time scale); the vertical offset stays as it was.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace eng {
class SpriteRenderer;
}

class WaterScrollingEffect : public eng::Component {
    ENG_COMPONENT(WaterScrollingEffect)
public:
    float speed = 0.1f;

protected:
    void onCreate() override;
    void update() override;

private:
    eng::Ref<eng::SpriteRenderer> renderer_;
};
