// Creation, the first frame, the type description and the listener reactions.
#include "player/Player.h"

#include "core/GameManager.h"
#include "physics/Controller2D.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>

// The strings are the names by which scene files set fields and by which methods are called; they
// are independent of the C++ names, so a member can be renamed freely as long as its string stays.
void Player::describe(eng::TypeBuilder<Player>& t) {
    t.executionOrder(PlayerTuning::executionOrder);
    t.field("ID", &Player::ID);
    t.field("PlayerState", &Player::playerState);
    t.field("GroundParameter", &Player::GroundParameter);
    t.field("WaterZoneParameter", &Player::WaterZoneParameter);
    t.field("accelerationTimeAirborne", &Player::accelerationTimeAirborne);
    t.field("accelerationTimeGrounded", &Player::accelerationTimeGrounded);
    t.field("numberOfJumpMax", &Player::numberOfJumpMax);
    t.field("JumpEffect", &Player::JumpEffect);
    t.field("runningSpeed", &Player::runningSpeed);
    t.field("runningEnegry", &Player::runningEnegry);
    t.field("runningUseSpeed", &Player::runningUseSpeed);
    t.field("runningRechargeSpeed", &Player::runningRechargeSpeed);
    t.field("walkSoundSpeed", &Player::walkSoundSpeed);
    t.field("walkSoundVolume", &Player::walkSoundVolume);
    t.field("runSoundSpeed", &Player::runSoundSpeed);
    t.field("runSoundVolume", &Player::runSoundVolume);
    t.field("jumpSoundVolume", &Player::jumpSoundVolume);
    t.field("landSoundVolume", &Player::landSoundVolume);
    t.field("jumpSound", &Player::jumpSound);
    t.field("landSound", &Player::landSound);
    t.field("walkSound", &Player::walkSound);
    t.field("runSound", &Player::runSound);
    t.field("finishSound", &Player::finishSound);
    t.field("waterIN", &Player::waterIN);
    t.field("waterOUT", &Player::waterOUT);
    t.field("waterFX", &Player::waterFX);
    t.field("allowMoving", &Player::allowMoving);
    t.field("isInCannon", &Player::isInCannon);
    t.field("goThroughEnemy", &Player::goThroughEnemy);
    t.field("doggeType", &Player::doggeType);
    t.field("isJetPackAvailable", &Player::isJetPackAvailable);

    t.call("MoveLeft", &Player::MoveLeft);
    t.call("MoveRight", &Player::MoveRight);
    t.call("MoveUp", &Player::MoveUp);
    t.call("MoveDown", &Player::MoveDown);
    t.call("StopLadder", &Player::StopLadder);
    t.call("StopMove", &Player::StopMove);
    t.call("Jump", &Player::Jump);
    t.call("JumpOff", &Player::JumpOff);
    t.call("Run", &Player::Run);
    t.call("StopRunning", &Player::StopRunning);
    t.call("SetupParameter", &Player::SetupParameter);
    t.call("AddHorizontalForce", &Player::AddHorizontalForce);
    t.call("Forzen", &Player::Forzen);
    t.call("PausePlayer", &Player::PausePlayer);
    t.call("AnimSetTrigger", &Player::AnimSetTrigger);
    t.call("SetFinishAnim", &Player::SetFinishAnim);
    t.call("ResetAnimation", &Player::ResetAnimation);
    t.call("Flip", &Player::Flip);
    // Private, yet listed here because StopRunning() schedules it through invoke() with this exact
    // string and Run() cancels it with the same one; all three must match or energy recharge
    // breaks.
    t.call("AllowRechargeRunning", &Player::AllowRechargeRunning);
}
ENG_REGISTER_COMPONENT(Player)

void Player::onCreate() {
    eng::Vec3 p = transform().position();
    transform().setPosition({p.x, p.y, PlayerTuning::playerZ});
    controller = gameObject().getComponent<Controller2D>();
    anim = gameObject().getComponent<eng::Animator>();
    spriteRenderer = gameObject().getComponent<eng::SpriteRenderer>();
    // isPlaying still has its initial false here, so SetupParameter() ends by zeroing velocity.y;
    // otherwise the ground set would start the player with the upward hop meant for leaving water.
    SetupParameter();
    isPlaying = false;
    allowMoving = true;
    // Clips and pitches are read once here, so later changes to walkSoundSpeed or runSoundSpeed do
    // not reach the loops.
    createSoundSources();
}

void Player::onFirstFrame() {
    // With numberOfJumpMax 2, a player that starts in the air gets one air jump: the first press
    // lowers the count to 1 and jumps, the second lowers it to 0 and does nothing.
    numberOfJumpLeft = numberOfJumpMax;
    if (GameManager* gm = GameManager::Instance()) gm->AddListener(this);
}

void Player::SetJetpackEnergy(float energy) { jetpackEnegry = std::clamp(energy, 0.0f, PlayerTuning::maxEnergy); }

// ---------------------------------------------------------------- listener reactions

void Player::IPause() { StopMove(); }

// StopMove() has to come before isPlaying is cleared: once the player is not playing it only
// zeroes the input and returns, leaving a run active.
void Player::ISuccess() {
    StopMove();
    silenceFootsteps();
    isPlaying = false;
    AnimSetTrigger("finish");
    playSound(finishSound, 1);
    // The jetpack ends here too once the special moves exist.
    isUsingJetpack = false;
}

// Stopping the sequence also stops the resets at its end, so the multiplier and the boost flag are
// put back by hand; otherwise the boosted speed would stay on. Clearing the handle matches what
// the sequence does when it ends by itself.
void Player::IGameOver() {
    if (boost_) stopSequence(boost_);
    boost_ = {};
    mulSpeedc = 1;
    isBoostSpeed = false;
    allowCheckWall = true;
}
