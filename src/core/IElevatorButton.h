#pragma once
// The HUD's elevator action button: it knows the elevator stand the player is at.
class IElevatorButton {
public:
    virtual ~IElevatorButton() = default;

    // True while the button refers to an elevator (the player stands at its stand).
    virtual bool HasCurrentElevator() const = 0;
};
