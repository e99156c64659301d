// Buttons, toggles and sliders.
#include "platform/math/Mathf.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

#include <cmath>

// Turns finger events into button presses, toggle flips and slider values, then tells listeners in
// two steps: first the handler list exposed as a field, then the callback member. Button and
// Toggle decide from Selectable's finger count, which they read after the base call. Slider maps
// the touch point to a fraction, the fraction to a value and the value to anchors, with setValue
// as the one place that stores it. A handler may destroy its widget, so a Ref to the widget is
// tested before members are used again.
template <> struct eng::EnumNames<eng::SliderDirection> {
    static constexpr std::pair<const char*, eng::SliderDirection> values[] = {
        {"LeftToRight", eng::SliderDirection::LeftToRight},
        {"RightToLeft", eng::SliderDirection::RightToLeft},
        {"BottomToTop", eng::SliderDirection::BottomToTop},
        {"TopToBottom", eng::SliderDirection::TopToBottom}};
};

namespace eng {

// ---------------------------------------------------------------- Button

void Button::describe(TypeBuilder<Button>& t) {
    t.base<Selectable>();
    t.field("onPress", &Button::onPress);
    t.field("onRelease", &Button::onRelease);
    t.field("onClick", &Button::onClick);
}
ENG_REGISTER_COMPONENT(Button)

void Button::pointerDown(int finger, Vec2 point) {
    Selectable::pointerDown(finger, point);
    // A second finger raises the count to 2 and stops here, so onPress is not raised again while
    // the first still holds.
    if (fingers_ != 1) return;
    Ref<Button> self(this);
    UiCall::invokeAll(onPress, gameObject());
    if (self && pressed) pressed();
}

void Button::pointerUp(int finger, Vec2 point, bool inside) {
    Selectable::pointerUp(finger, point, inside);
    // With two fingers down, lifting the first leaves 1 and does nothing. Lifting the last
    // releases the button, and that finger's inside flag decides the click.
    if (fingers_ != 0) return;
    Ref<Button> self(this);
    UiCall::invokeAll(onRelease, gameObject());
    if (self && released) released();
    // The release handlers may have destroyed or disabled the button, so both are checked afresh.
    // self must come before isInteractable(), which needs a living object.
    if (!inside || !self || !isInteractable()) return;
    UiCall::invokeAll(onClick, gameObject());
    if (self && clicked) clicked();
}

// A cancelled touch ends the press like a release but raises no click.
void Button::pointerCancel(int finger) {
    Selectable::pointerCancel(finger);
    if (fingers_ != 0) return;
    Ref<Button> self(this);
    UiCall::invokeAll(onRelease, gameObject());
    if (self && released) released();
}

// ---------------------------------------------------------------- Toggle

void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.base<Selectable>();
    t.field("isOn", &Toggle::isOn);
    t.field("checkmark", &Toggle::checkmark);
    t.field("onValueChanged", &Toggle::onValueChanged);
}
ENG_REGISTER_COMPONENT(Toggle)

void Toggle::setIsOn(bool on, bool notify) {
    // Setting the current state again ends here, which also stops a handler that writes the same
    // state back from recursing.
    if (on == isOn) return;
    isOn = on;
    refresh();
    if (!notify) return;
    Ref<Toggle> self(this);
    CallArg arg(on);
    UiCall::invokeAll(onValueChanged, gameObject(), &arg);
    // Passes the parameter rather than isOn, which an onValueChanged handler may have altered by
    // now.
    if (self && changed) changed(on);
}

void Toggle::pointerDown(int finger, Vec2 point) { Selectable::pointerDown(finger, point); }

void Toggle::pointerUp(int finger, Vec2 point, bool inside) {
    Selectable::pointerUp(finger, point, inside);
    if (fingers_ == 0 && inside && isInteractable()) setIsOn(!isOn);
}

void Toggle::refresh() {
    if (SceneObject* c = checkmark.get())
        if (c->activeSelf() != isOn) c->setActive(isOn);
}

// ---------------------------------------------------------------- Slider

void Slider::describe(TypeBuilder<Slider>& t) {
    t.base<Selectable>();
    t.field("value", &Slider::value);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("direction", &Slider::direction);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
}
ENG_REGISTER_COMPONENT(Slider)

float Slider::normalizedValue() const {
    // An empty range counts as 0 instead of dividing by zero. A reversed range works: min 10, max
    // 0 and value 4 give -6 / -10 = 0.6.
    if (!(maxValue != minValue)) return 0;
    return Mathf::clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::setValue(float v, bool notify) {
    // NaN never equals itself, so it would defeat the equality test below; it and the infinities
    // leave the old value in place.
    if (!std::isfinite(v)) return;
    // Sorted because minValue may lie above maxValue, while the clamp needs the lower limit first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::clamp(v, lo, hi);
    // Rounding precedes the comparison, so with limits 0 and 10 a drag from 7.1 to 7.4 stays at 7
    // and notifies no one.
    if (wholeNumbers) v = std::round(v);
    if (v == value) return;
    value = v;
    refresh();
    if (!notify) return;
    Ref<Slider> self(this);
    CallArg arg(v);
    UiCall::invokeAll(onValueChanged, gameObject(), &arg);
    if (self && changed) changed(v);
}

void Slider::setNormalizedValue(float n, bool notify) {
    // Limits 10 and 20 with n 0.25 give 12.5, which setValue rounds to 13 when wholeNumbers is
    // set.
    setValue(minValue + (maxValue - minValue) * Mathf::clamp01(n), notify);
}

void Slider::refresh() {
    float n = normalizedValue();
    // The fill stretches from its starting edge: at n 0.25, LeftToRight spans 0 to 0.25 and
    // RightToLeft 0.75 to 1.
    if (RectTransform* f = fillRect.get()) {
        switch (direction) {
        case SliderDirection::LeftToRight: f->anchorMin = {0, 0}, f->anchorMax = {n, 1}; break;
        case SliderDirection::RightToLeft: f->anchorMin = {1 - n, 0}, f->anchorMax = {1, 1}; break;
        case SliderDirection::TopToBottom: f->anchorMin = {0, 0}, f->anchorMax = {1, n}; break;
        case SliderDirection::BottomToTop: f->anchorMin = {0, 1 - n}, f->anchorMax = {1, 1}; break;
        }
    }
    // Both anchors share one position along the slider, so the handle moves without its anchors
    // spreading.
    if (RectTransform* h = handleRect.get()) {
        switch (direction) {
        case SliderDirection::LeftToRight: h->anchorMin = {n, 0}, h->anchorMax = {n, 1}; break;
        case SliderDirection::RightToLeft: h->anchorMin = {1 - n, 0}, h->anchorMax = {1 - n, 1}; break;
        case SliderDirection::TopToBottom: h->anchorMin = {0, n}, h->anchorMax = {1, n}; break;
        case SliderDirection::BottomToTop: h->anchorMin = {0, 1 - n}, h->anchorMax = {1, 1 - n}; break;
        }
    }
}

void Slider::dragTo(Vec2 point) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // The fill runs over the fill rectangle's parent when there is one, else over the slider.
    RectTransform* area = rt;
    if (RectTransform* f = fillRect.get())
        if (RectTransform* p = f->parentRect()) area = p;
    UiRect r = area->rect();
    // Takes the point from canvas space into the area's own space, where the rectangle need not
    // start at 0. With r.x -100, r.w 200 and local.x 50, LeftToRight gives 0.75 and RightToLeft
    // 0.25.
    Vec2 local = area->toCanvas().inverse().apply(point);
    float n = 0;
    // An area without extent gives 0 rather than a division by zero. A finger beyond the area
    // gives n below 0 or above 1, which setNormalizedValue clamps.
    switch (direction) {
    case SliderDirection::LeftToRight: n = r.w != 0 ? (local.x - r.x) / r.w : 0; break;
    case SliderDirection::RightToLeft: n = r.w != 0 ? 1 - (local.x - r.x) / r.w : 0; break;
    case SliderDirection::TopToBottom: n = r.h != 0 ? (local.y - r.y) / r.h : 0; break;
    case SliderDirection::BottomToTop: n = r.h != 0 ? 1 - (local.y - r.y) / r.h : 0; break;
    }
    setNormalizedValue(n);
}

void Slider::pointerDown(int finger, Vec2 point) {
    Selectable::pointerDown(finger, point);
    dragTo(point);
}

void Slider::pointerDrag(int, Vec2 point) { dragTo(point); }

} // namespace eng
