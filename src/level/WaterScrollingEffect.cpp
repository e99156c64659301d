#include "level/WaterScrollingEffect.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/scene/TypeBuilder.h"

#include <cmath>

void WaterScrollingEffect::describe(eng::TypeBuilder<WaterScrollingEffect>& t) {
    t.field("speed", &WaterScrollingEffect::speed);
}
ENG_REGISTER_COMPONENT(WaterScrollingEffect)

void WaterScrollingEffect::onCreate() { renderer_ = gameObject().getComponent<eng::SpriteRenderer>(); }

void WaterScrollingEffect::update() {
    eng::SpriteRenderer* r = renderer_.get();
    if (!r) return;
    eng::Vec2 offset = r->textureOffset();
    // In double: the game clock grows without end, and only the fraction is wanted.
    offset.x = float(std::fmod(double(speed) * eng::Time::time(), 1.0));
    r->setTextureOffset(offset);
}
