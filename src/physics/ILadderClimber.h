#pragma once
// What the collision controller needs of the player on ladders and one-way platforms: the state of
// its ladder sensor and its directional input. The Player implements it (over its
// playerCheckLadderZone and its input); Controller2D finds it on the level's current player
// (GameManager) and, for the rules about ordinary ground, also requires it on its own object.
namespace eng {
class SceneObject;
}

class ILadderClimber {
public:
    virtual ~ILadderClimber() = default;

    // playerCheckLadderZone.isClimbing, read and written.
    virtual bool IsClimbing() const = 0;
    virtual void SetClimbing(bool climbing) = 0;
    // playerCheckLadderZone.currentLadder: the ladder object touched, or nullptr.
    virtual eng::SceneObject* CurrentLadder() const = 0;
    // playerCheckLadderZone.isLadderAbove / isLadderBelow.
    virtual bool IsLadderAbove() const = 0;
    virtual bool IsLadderBelow() const = 0;
    // input.y = 0: the player stops pushing up or down (it stepped off a ladder).
    virtual void ClearVerticalInput() = 0;
};
