#pragma once
// A button: press when the first finger goes down on it, release when the last one lifts, click
// when that finger lifts still over it. Each is bound in scene files to named operations (see
// UiCall) and may also be heard from code. Several buttons can be held at once by several fingers.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"

#include <functional>
#include <vector>

namespace eng {

class Button : public Selectable {
    ENG_COMPONENT(Button)
public:
    std::vector<UiCall> onPress;
    std::vector<UiCall> onRelease;
    std::vector<UiCall> onClick;
    std::function<void()> pressed, released, clicked; // for code

    void pointerDown(int finger, Vec2 point) override;
    void pointerUp(int finger, Vec2 point, bool inside) override;
    void pointerCancel(int finger) override;
};

} // namespace eng
