// The movement model: parameter sets, the per-frame and after-update order, horizontal speed with
// surface friction, gravity, landing, running energy and the timed speed boost.
#include "player/Player.h"

#include "core/GameManager.h"
#include "physics/Controller2D.h"
#include "player/ISurfaceModifier.h"
#include "player/PlayerMotion.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>

namespace {

// Without a manager (a test bench, a showcase) nothing holds the player back.
bool levelIsPlaying() {
    GameManager* gm = GameManager::Instance();
    return !gm || gm->State == GameState::Playing;
}

bool levelIsOver() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->State == GameState::GameOver;
}

} // namespace

// ---------------------------------------------------------------- parameter sets

void Player::SetupParameter() {
    const PlayerParameter* set = nullptr;
    if (playerState == ::PlayerState::Ground) set = &GroundParameter;
    else if (playerState == ::PlayerState::Water) set = &WaterZoneParameter;
    if (set) { // the jetpack keeps whatever set was active
        moveSpeed = set->moveSpeed;
        maxJumpHeight = set->maxJumpHeight;
        minJumpHeight = set->minJumpHeight;
        timeToJumpApex = set->timeToJumpApex;
    }
    const auto jump = player_motion::deriveJump({moveSpeed, maxJumpHeight, minJumpHeight, timeToJumpApex});
    gravity = originalGravity = jump.gravity;
    maxJumpVelocity = jump.maxJumpVelocity;
    minJumpVelocity = jump.minJumpVelocity;

    // Entering water brakes the fall; leaving it hops the player out over the bank.
    if (playerState != ::PlayerState::Ground) velocity.y *= PlayerTuning::waterBrake;
    else velocity.y = minJumpVelocity;
    if (!isPlaying) velocity.y = 0;
}

// ---------------------------------------------------------------- queries

bool Player::isFacingRight() const { return transform().localScale().x > 0; }

bool Player::isGrounded() const { return controller && controller->collisions.below; }

bool Player::isUsingActions() const {
    // The shield and the power bomb join this with the items that start them.
    GameManager* gm = GameManager::Instance();
    return GodMode || (gm && (gm->isUsingShield || gm->isInDialogue));
}

// The ladder sensor comes with the climbing concern; until then the player never climbs.
bool Player::isClimbingLadder() const { return false; }
bool Player::isClimbingLadder8Dir() const { return false; }

void Player::Flip() {
    if (wallSliding) return;
    eng::Vec3 s = transform().localScale();
    s.x = -s.x;
    transform().setLocalScale(s);
}

// ---------------------------------------------------------------- main update

void Player::update() {
    if (isFrozen) return;
    const float dt = eng::Time::deltaTime();

    if (isPlaying && spriteRenderer) spriteRenderer->setEnabled(!isInCannon);
    // (The slide smoke and the ladder fall-off come with the slide and the climbing.)
    updateAnimator();
    updateCollisionLayers();
    updateHorizontalSpeed(dt);
    // (The wall check comes with the walls; it runs here while playing.)
    if (isRunning && controller && (controller->collisions.left || controller->collisions.right)) StopRunning();
    updateVerticalSpeed(dt);
    updateLanding();
    updateGhostTrail();
    updateFootsteps();
}

void Player::updateHorizontalSpeed(float dt) {
    const ISurfaceModifier* surface = touchedSurface();
    const player_motion::Surface s{surface != nullptr, surface ? surface->SurfaceFriction() : 1.0f};
    const bool grounded = isGrounded();

    player_motion::HorizontalStep step;
    step.target = input.x * (isRunning ? runningSpeed : moveSpeed) * mulSpeedc;
    step.smoothTime = accelerationTimeAirborne;
    if (grounded) {
        accGrounedOverride = player_motion::groundSmoothingTime(accelerationTimeGrounded, s);
        step.smoothTime = accGrounedOverride;
        if (s.hasModifier) step.mudFriction = s.friction;
    }
    velocity.x = player_motion::stepHorizontal(velocity.x, velocityXSmoothing, step, dt);

    if (isSliding) velocity.x = (isFacingRight() ? 1.0f : -1.0f) * runningSpeed;
}

void Player::updateVerticalSpeed(float dt) {
    // (Ladders replace this with their climb; walls cap the fall and hold "GrabWall" climbers.)
    if (isClimbingLadder()) return;
    velocity.y += gravity * dt;
    if (isClimbOnTop) velocity.y = 0; // hanging under a pipe
}

void Player::updateLanding() {
    if (isGrounded()) {
        if (!isPlayedLandSound) {
            isPlayedLandSound = true;
            playSound(landSound, landSoundVolume);
            isJumpPropActive = false;
            timeToWallUnstick = 0;
        }
    } else if (velocity.y > 0) {
        isPlayedLandSound = false;
    }
}

void Player::updateGhostTrail() {
    if (isBoostSpeed || isDogging) allowGhostTrail = forceShadowFX && !isInCannon;
    else allowGhostTrail = isRunning || forceGhostFX;
}

// ---------------------------------------------------------------- after every update

void Player::afterUpdate() {
    if (isFrozen || levelIsOver()) return;
    const float dt = eng::Time::deltaTime();

    // (The pipe check comes with the climbing.)
    if (!isPlaying || !levelIsPlaying()) velocity.x = 0;
    if (isInCannon) velocity = {};

    // (Jetpack fuel and the dodge charge come with the special moves.)
    updateRunEnergy(dt);

    if (isRoping || isHaningRope || isGrabRopePoint) velocity = {};
    if (!allowMoving || wallSliding) velocity.x = 0;
    if (isDogging) velocity.y = 0;

    applyLevelBounds();
    moveController(dt);

    if (controller) {
        const CollisionInfo& c = controller->collisions;
        if (c.above || c.below) velocity.y = 0;
        // (Head strikes check pipes, blocks and breakables; standing checks springs, enemy heads
        // and bridges: they come with their concerns.)
        if (c.below && velocity.y <= 0) {
            allowClimpOnTopAgain = true;
            allowRechargeJetpack = true;
        }
    }
}

void Player::moveController(float dt) {
    if (!controller) return;
    eng::Vec3 displacement = velocity * dt;
    eng::Vec2 in = input;
    if (inverseGravity) {
        displacement.y = -displacement.y;
        in.y = -in.y;
    }
    controller->Move(displacement, in, false, true);
}

// ---------------------------------------------------------------- running

void Player::Run() {
    if (isDragging || isRunning || playerState != ::PlayerState::Ground || !isGrounded()) return;
    if (runningEnegry < PlayerTuning::minRunEnergy) return;
    isRunning = true;
    allowRechargeRunning = false;
    cancelInvoke("AllowRechargeRunning"); // a recharge due from the last run must not start now
}

void Player::StopRunning() {
    if (!isRunning) return;
    isRunning = false;
    invoke("AllowRechargeRunning", PlayerTuning::rechargeDelay);
}

void Player::updateRunEnergy(float dt) {
    if (isRunning && runningEnegry > 0) {
        runningEnegry = std::max(0.0f, runningEnegry - runningUseSpeed * dt);
        if (runningEnegry <= 0 || std::fabs(velocity.x) < PlayerTuning::runStopSpeed) StopRunning();
    } else if (!isRunning && allowRechargeRunning) {
        runningEnegry = std::min(PlayerTuning::maxEnergy, runningEnegry + runningRechargeSpeed * dt);
    }
}

// ---------------------------------------------------------------- speed boost

void Player::SpeedBoost(float Xspeed, float time, bool allowEffect) {
    isBoostSpeed = true;
    mulSpeedc = Xspeed;
    XXspeed = Xspeed;
    XXtime = time;
    forceShadowFX = allowEffect;
    updateGhostTrail();
    // A new boost replaces a running one: the old one's end must not cut the new one short.
    if (boost_) stopSequence(boost_);
    boost_ = startSequence(SpeedBoostCo(time));
}

eng::Sequence Player::SpeedBoostCo(float time) {
    co_await eng::Wait(time);
    mulSpeedc = 1;
    isBoostSpeed = false;
    boost_ = {};
}
