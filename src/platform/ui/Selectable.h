#pragma once
// The base of widgets that take touches (buttons, toggles, sliders, input fields): the interactable
// flag, the visual states tinting the target graphic, and a hit area that may reach past the art.
// UiSystem delivers touches: a finger that goes down on the widget stays with it until it lifts.
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"

#include <string>

namespace eng {

class Graphic;
class Image;
class RectTransform;

struct UiPadding {
    float left = 0, top = 0, right = 0, bottom = 0;
    static void describe(TypeBuilder<UiPadding>& t);
};

class Selectable : public Component {
    ENG_COMPONENT(Selectable)
public:
    enum class Visual { Normal, Pressed, Disabled };

    bool interactable = true;
    Ref<Graphic> targetGraphic;   // tinted by the state; the Graphic on this object when unset
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    std::string pressedSprite;    // shown by an Image target while pressed, when set
    std::string disabledSprite;
    UiPadding hitPadding;         // canvas units the hit area reaches past each side of the rectangle

    // Its own flag, its canvas groups, enabled and active.
    bool isInteractable() const;
    bool isPressed() const { return fingers_ > 0; }
    int fingersDown() const { return fingers_; }
    Visual visual() const;
    Color tint() const;
    Graphic* graphic() const;
    RectTransform* rectTransform() const;
    // Whether a canvas point is in the hit area.
    bool hits(Vec2 canvasPoint) const;

    // Touch delivery, from UiSystem, in canvas units of the widget's canvas.
    virtual void pointerDown(int finger, Vec2 point);
    virtual void pointerDrag(int finger, Vec2 point);
    virtual void pointerUp(int finger, Vec2 point, bool inside);
    // The finger's touch ended without a click (the widget was disabled or hidden while held).
    virtual void pointerCancel(int finger);
    // Once per frame before drawing: widgets bring their parts in line with their values.
    virtual void refresh() {}

protected:
    void onDisable() override;
    int fingers_ = 0;
};

} // namespace eng
