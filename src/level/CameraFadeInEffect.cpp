/*
 * Counts scaled time in update() and draws a full-screen cover in the GUI pass whose alpha falls
 * with that count. Once the count passes the duration, the whole object is destroyed, not just
 * this component.
 */
#include "level/CameraFadeInEffect.h"

#include "platform/math/Mathf.h"
#include "platform/render/Gui.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeBuilder.h"

void CameraFadeInEffect::describe(eng::TypeBuilder<CameraFadeInEffect>& t) {
    t.field("whiteTexture", &CameraFadeInEffect::whiteTexture);
    t.field("color", &CameraFadeInEffect::color);
    t.field("time", &CameraFadeInEffect::time);
}
ENG_REGISTER_COMPONENT(CameraFadeInEffect)

eng::Color CameraFadeInEffect::currentColor() const {
    // A zero or negative time counts as already finished, which also avoids the division.
    const float t = time > 0 ? currentTime / time : 1;
    // The colour itself stays; only its cover fades (a white fade never greys on the way).
    eng::Color c = color;
    // With color.a 1 and time 2, half a second gives t = 0.25 and an alpha of 0.75.
    c.a = eng::Mathf::lerp(color.a, 0, t);
    return c;
}

void CameraFadeInEffect::update() {
    currentTime += eng::Time::deltaTime();
    if (currentTime > time && !gameObject().isDestroyRequested()) eng::destroy(gameObject());
}

void CameraFadeInEffect::onGui(eng::Gui& gui) {
    const eng::Color c = currentColor();
    if (c.a <= 0) return;
    const eng::RectF screen{0, 0, float(gui.screenWidth()), float(gui.screenHeight())};
    if (auto sprite = whiteTexture.get()) gui.graphics().drawSprite(*sprite, screen, c);
    else gui.box(screen, c);
}
