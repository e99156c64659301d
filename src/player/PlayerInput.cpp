// The entry points: what the input router, the level's objects and damage dealers ask of the player.
#include "player/Player.h"

#include "physics/Controller2D.h"
#include "player/ISurfaceModifier.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"

#include <algorithm>

namespace {

void face(Player& p, bool right) {
    if (p.isFacingRight() != right) p.Flip();
}

} // namespace

void Player::MoveLeft() {
    if (!isPlaying) return;
    // (On ladders the climbing concern decides first: an ordinary ladder ignores sideways input
    // while the box overlaps its mask, an eight-direction ladder climbs sideways.)
    input = {-1, 0};
    if (!isDragging) face(*this, false);
}

void Player::MoveRight() {
    if (!isPlaying) return;
    input = {1, 0};
    if (!isDragging) face(*this, true);
}

void Player::MoveUp() {
    // (In a ladder zone this starts or continues the climb.)
    isClimbOnTop = false;
    input = {0, 1};
}

void Player::MoveDown() {
    // (In a ladder zone this climbs down; it always drops the player from a pipe.)
    isClimbOnTop = false;
    input = {0, -1};
}

void Player::StopLadder() {
    // Holds the player on the ladder it climbs; in open air releasing "up" changes nothing.
    if (isPlaying && !isGrounded() && isClimbingLadder()) velocity = {};
}

void Player::StopMove() {
    input = {0, 0};
    if (!isPlaying) return;
    if (isClimbingLadder()) velocity = {};
    StopRunning();
}

void Player::Jump() {
    allowGrabNextWall = true;
    if (!isPlaying || isSlidingInTurnel || isJumpPropActive) return;

    if (isInJumpPropArea) {
        velocity.y = minJumpVelocity;
        isJumpPropActive = true;
        if (currentJumpProp) currentJumpProp->call("MakeJump");
        return;
    }
    // (Ropes, rope points, ladders and wall jumps take the press first; they come with the
    // climbing concern.)
    if (isGrounded() && playerState == ::PlayerState::Ground) {
        velocity.y = maxJumpVelocity;
        spawnEffect(JumpEffect);
        playSound(jumpSound, jumpSoundVolume);
        numberOfJumpLeft = numberOfJumpMax;
    } else if (playerState == ::PlayerState::Water) {
        velocity.y = minJumpVelocity; // a swim stroke, as many as the player likes
        playSound(waterIN, PlayerTuning::swimStrokeVolume);
    } else {
        // Only a ground jump (and ladders, rope points, the end of a dodge) gives the count back:
        // walking off a ledge keeps what is left.
        numberOfJumpLeft -= 1;
        if (numberOfJumpLeft >= 1) {
            velocity.y = minJumpVelocity;
            AnimSetTrigger("doubleJump");
            spawnEffect(JumpEffect);
            playSound(jumpSound, jumpSoundVolume);
        }
        numberOfJumpLeft = std::max(numberOfJumpLeft, 0);
    }
    isClimbOnTop = false;
}

void Player::JumpOff() {
    if (!isPlaying || isJumpPropActive) return;
    velocity.y = std::min(velocity.y, minJumpVelocity);
}

void Player::SetForce(float x, float y) {
    // (The melee weapon's enemy detector refuses knock-back while it is out; it comes with the weapons.)
    velocity = {x, y, 0};
}

void Player::AddForce(float x, float y) {
    velocity.x += x;
    velocity.y += y;
}

void Player::AddHorizontalForce(float speed) {
    if (!touchedSurface()) return;
    const eng::Vec2 right = transform().right();
    const float d = speed * eng::Time::deltaTime();
    transform().translate({right.x * d, right.y * d, 0});
}

void Player::Forzen(bool frozen) {
    isFrozen = frozen;
    if (anim) anim->setEnabled(!frozen);
}

void Player::PausePlayer(bool pause) {
    StopMove();
    isPlaying = !pause;
}

void Player::spawnEffect(const eng::Ref<eng::SceneObject>& effect) {
    if (!effect) return;
    eng::spawn(*effect, transform().position(), effect->transform().rotation());
}
