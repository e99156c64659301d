#pragma once
// The level's input router as the level's flow uses it.
class IInputRouter {
public:
    virtual ~IInputRouter() = default;

    // Stops the current player's movement and clears its held direction (0: no direction).
    virtual void StopMove(int direction) = 0;
};
