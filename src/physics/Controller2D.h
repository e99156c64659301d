#pragma once
// The kinematic box mover of every character (the player, ground enemies, bosses, boxes, items).
// The owner computes this frame's displacement and calls Move; the controller shortens it so the
// box stops at walls, floors and ceilings, walks it up and down slopes, lets the player through
// one-way platforms (tag "Through") and on and off ladders, moves the owner's transform and
// records what it touched in `collisions`.
//
//   controller.Move(velocity * eng::Time::deltaTime(), input, false, true);
//   if (controller.collisions.above || controller.collisions.below) velocity.y = 0;
#include "physics/CollisionInfo.h"
#include "physics/RaycastController.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

class ILadderClimber;

class Controller2D : public RaycastController {
    ENG_COMPONENT(Controller2D)
public:
    float maxClimbAngle = 80;           // degrees: the steepest slope walked up
    float maxDescendAngle = 80;         // degrees: the steepest slope followed down
    float checkGroundAheadLength = 0.35f;
    CollisionInfo collisions;
    eng::Vec2 playerInput;              // the input passed with the last Move
    bool HandlePhysic = true;           // false: pass through everything (dying enemies)
    bool inverseGravity = false;        // falls upward: above/below and one-way sides swap
    bool ownerIsPlayer = false;         // set by every Move
    bool isFallingOutTheLadder = false; // just stepped off a ladder onto a one-way platform

    // Enemies, items and platform passengers: no input, not the player.
    eng::Vec3 Move(eng::Vec3 velocity, bool standingOnPlatform = false);
    // velocity is this frame's displacement in world units. Returns the displacement applied.
    eng::Vec3 Move(eng::Vec3 velocity, eng::Vec2 input, bool standingOnPlatform = false, bool isPlayer = false);

    // Ground within checkGroundAheadLength below the lower front corner of the last Move,
    // the owner's own colliders aside.
    bool isGrounedAhead(bool isFacingRight) const;

    void ResetFallingThroughPlatform();
    void ResetFallOutLadder();

    static constexpr float fallThroughTime = 0.25f;
    static constexpr float fallOutLadderTime = 0.1f;

private:
    void HorizontalCollisions(eng::Vec3& velocity);
    void VerticalCollisions(eng::Vec3& velocity);
    void ClimbSlope(eng::Vec3& velocity, float slopeAngle);
    void DescendSlope(eng::Vec3& velocity);
    float slopeAngleOf(eng::Vec2 normal) const;
    // The outcome of a vertical hit: false when the ray passes through it.
    bool verticalHitIsSolid(const eng::RaycastHit& hit, float directionY, float velocityY);
    void stepOffLadder(ILadderClimber& climber);
    // The level's current player's ladder state, or nullptr without one.
    static ILadderClimber* levelPlayerClimber();
};
