// The animator's parameters, set every frame (the graph that uses them belongs to the character's
// art; a parameter it lacks is ignored), and the animation operations other components use.
#include "player/Player.h"

#include "core/PlayerState.h"
#include "physics/Controller2D.h"
#include "platform/anim/Animator.h"

#include <cmath>

// Runs in update() before the new speeds are computed, so the graph sees the velocity and ground
// contact left by the last move, plus whatever input and forces changed since. It is skipped while
// frozen.
void Player::updateAnimator() {
    eng::Animator* a = anim.get();
    if (!a) return;
    a->setFloat("speed", std::fabs(velocity.x));
    a->setFloat("height_speed", velocity.y);
    a->setBool("isGrounded", isGrounded());
    a->setBool("isWall", wallSliding);
    a->setBool("isInWater", playerState == ::PlayerState::Water);
    // The two ladder flags exclude each other: an eight-direction climb turns this one off and
    // sets only the next.
    a->setBool("isClimbLadder", isClimbingLadder() && !isClimbingLadder8Dir());
    a->setBool("isClimbing8Ladder", isClimbingLadder8Dir());
    a->setBool("isUsingJetpack", isUsingJetpack);
    a->setBool("running", isRunning);
    a->setBool("isSliding", isSliding);
    a->setBool("isClimbOnTop", isClimbOnTop);
    a->setBool("hangingRope", isRoping || isHaningRope || isGrabRopePoint);
    a->setBool("isDogging", isDogging);
    a->setBool("isDragging", isDragging);
    a->setInt("inputX", int(input.x));
    a->setInt("inputY", int(input.y));
}

void Player::AnimSetTrigger(std::string name) {
    if (anim) anim->setTrigger(name);
}

void Player::SetFinishAnim() { AnimSetTrigger("showUp"); }

// Old triggers are cleared before "reset" is set, so they cannot fire after it. The values written
// here are temporary: the next updateAnimator() overwrites them with the live state.
void Player::ResetAnimation() {
    eng::Animator* a = anim.get();
    if (!a) return;
    a->resetTrigger("idleFront");
    a->resetTrigger("idleBack");
    a->setFloat("speed", 0);
    a->setFloat("height_speed", 0);
    a->setBool("isGrounded", true);
    a->setBool("isWall", false);
    a->setBool("hangingRope", false);
    a->setTrigger("reset");
}
