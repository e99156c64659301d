/*
 * Keeps the press state shared by touchable widgets and derives their look and hit area from it.
 * Touch callbacks only move the finger count; visual() combines that count with the interactable
 * state on each call, and tint() turns the result into a colour. Disabling a held widget goes
 * through UiSystem, which owns the touches.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/TypeBuilder.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace eng {

void UiPadding::describe(TypeBuilder<UiPadding>& t) {
    t.field("left", &UiPadding::left);
    t.field("top", &UiPadding::top);
    t.field("right", &UiPadding::right);
    t.field("bottom", &UiPadding::bottom);
}

void Selectable::describe(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable);
    t.field("targetGraphic", &Selectable::targetGraphic);
    t.field("normalColor", &Selectable::normalColor);
    t.field("pressedColor", &Selectable::pressedColor);
    t.field("disabledColor", &Selectable::disabledColor);
    t.field("pressedSprite", &Selectable::pressedSprite);
    t.field("disabledSprite", &Selectable::disabledSprite);
    t.field("hitPadding", &Selectable::hitPadding);
}
ENG_REGISTER_COMPONENT(Selectable)

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::effectOn(gameObject()).interactable;
}

Selectable::Visual Selectable::visual() const {
    // Disabled is tested first, so a widget that loses its interactable state while held shows as
    // disabled, not pressed.
    if (!isInteractable()) return Visual::Disabled;
    return fingers_ > 0 ? Visual::Pressed : Visual::Normal;
}

Color Selectable::tint() const {
    switch (visual()) {
    case Visual::Pressed: return pressedColor;
    case Visual::Disabled: return disabledColor;
    case Visual::Normal: break;
    }
    return normalColor;
}

Graphic* Selectable::graphic() const {
    // The explicit target wins; otherwise the graphic on the same object is used, and the result
    // is null if there is neither.
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().getComponent<Graphic>();
}

RectTransform* Selectable::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

// Tests geometry only, not whether the widget is interactable; without a RectTransform nothing
// hits.
bool Selectable::hits(Vec2 p) const {
    RectTransform* rt = rectTransform();
    return rt && rt->containsCanvasPoint(p, hitPadding.left, hitPadding.top, hitPadding.right, hitPadding.bottom);
}

// Fingers are counted, not flagged: after two downs and one up the widget is still pressed. An
// override that skips this base call leaves the count unchanged.
void Selectable::pointerDown(int, Vec2) { ++fingers_; }
void Selectable::pointerDrag(int, Vec2) {}
void Selectable::pointerUp(int, Vec2, bool) {
    if (fingers_ > 0) --fingers_;
}
void Selectable::pointerCancel(int) {
    if (fingers_ > 0) --fingers_;
}

void Selectable::onDisable() {
    // Fingers still on a widget that goes away must not leave it held (a direction pad under a
    // panel that closes would keep the player running).
    if (fingers_ > 0)
        if (UiSystem* ui = UiSystem::current()) ui->cancelTouchesOn(*this);
}

} // namespace eng
