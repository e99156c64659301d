// Death. Damage, blinking, god mode, the stomp and healing join this file with the health concern.
#include "player/Player.h"

#include "platform/anim/Animator.h"

void Player::Kill() {
    if (!isPlaying) return;
    if (anim) anim->setEnabled(true);
    isPlaying = false;
    StopMove();
    AnimSetTrigger("dead");
    if (anim) anim->setBool("doorHideInOut", false);
    isUsingJetpack = false;
    isRoping = isHaningRope = isGrabRopePoint = false;
    isClimbOnTop = false;
    isRunning = false;
    forceGhostFX = false;
    allowGhostTrail = false;
    velocity = {};
    silenceFootsteps();
    // (Health, the wall-slide loop, the jetpack engine, the shield and the death sound come with
    // the health concern.)
}
