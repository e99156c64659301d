#pragma once
// An on/off switch: a click flips it; the checkmark object is shown while it is on. Value changes
// call the bound operations with the new value (true/false) unless the binding has its own argument.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"

#include <functional>
#include <vector>

namespace eng {

class Toggle : public Selectable {
    ENG_COMPONENT(Toggle)
public:
    bool isOn = false;
    Ref<SceneObject> checkmark;
    std::vector<UiCall> onValueChanged;
    std::function<void(bool)> changed;

    void setIsOn(bool on, bool notify = true);

    void pointerDown(int finger, Vec2 point) override;
    void pointerUp(int finger, Vec2 point, bool inside) override;
    void refresh() override;
};

} // namespace eng
