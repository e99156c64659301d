#pragma once
// The level's keyboard keys, one per action. The input router reads them each frame; the elevator
// buttons and the item bar read their own. One per level, reached through Instance().
#include "player/KeyBinding.h"

#include "platform/scene/Component.h"

class DefaultValueKeyboard : public eng::Component {
    ENG_COMPONENT(DefaultValueKeyboard)
public:
    // The keyboard of the loaded level, or nullptr.
    static DefaultValueKeyboard* Instance();

    KeyBinding Left{"left"};
    KeyBinding Right{"right"};
    KeyBinding Up{"up"};
    KeyBinding Down{"down"};
    KeyBinding Jump{"space"};
    KeyBinding Shooting{"k"};
    KeyBinding Melee{"l"};
    KeyBinding Throw{";"};
    KeyBinding Jetpack{"n"};
    KeyBinding Run{"none"};
    KeyBinding Slide{"m"}; // not read by the router: sliding is the run key pressed while running
    KeyBinding Dogge{"'"};
    KeyBinding PushandPull{","};
    KeyBinding ElevatorUp{"none"};
    KeyBinding ElevatorDown{"none"};
    KeyBinding Pause{"escape"};
    KeyBinding ShieldItem{"none"};
    KeyBinding Action{"none"};

protected:
    void onCreate() override;
};
