#pragma once
// A value between a minimum and a maximum shown by a fill rectangle (and an optional handle); also
// the progress bar of loading screens (make it not interactable). Dragging sets the value.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"

#include <functional>
#include <vector>

namespace eng {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
    ENG_COMPONENT(Slider)
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;   // its anchors are set to cover the filled part of its parent
    Ref<RectTransform> handleRect; // its anchors are set to the value's point
    std::vector<UiCall> onValueChanged;
    std::function<void(float)> changed;

    void setValue(float v, bool notify = true);
    // value as 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float n, bool notify = true);

    void pointerDown(int finger, Vec2 point) override;
    void pointerDrag(int finger, Vec2 point) override;
    void refresh() override;

private:
    void dragTo(Vec2 point);
};

} // namespace eng
