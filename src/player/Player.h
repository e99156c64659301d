#pragma once
// The player character. One component whose work is split by concern, one file each:
//
//   Player.cpp            creation, the first frame, the level's view of it, the listener reactions
//   PlayerMovement.cpp    parameter sets, the per-frame and after-update order, speed, gravity, running
//   PlayerInput.cpp       the entry points the input router and other components call
//   PlayerContacts.cpp    trigger contacts, the collision layers against enemies, the level bounds
//   PlayerAnimation.cpp   animator parameters and triggers
//   PlayerAudio.cpp       one-shot sounds and the footstep loops
//
// Health and death, walls/ladders/ropes/pipes and the special moves (jetpack, dodge, slide,
// dragging, teleport, magnet, reversed gravity zones) join as their own files. The state they own
// is declared below already (the block "set by later concerns") because this file's per-frame
// order reads it; nothing here sets it.
//
// Frame: update() turns input and gravity into `velocity`; the input router's update runs after it
// (executionOrder) and may still change input and velocity; afterUpdate() moves the box through the
// Controller2D and reacts to what it touched.
#include "core/GameState.h"
#include "core/ILevelPlayer.h"
#include "core/IListener.h"
#include "player/PlayerParameter.h"
#include "player/PlayerStateNames.h"

#include "platform/audio/AudioClip.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Sequence.h"

#include <string>

// ---------------------------------------------------------------- tuning
namespace PlayerTuning {
inline constexpr int executionOrder = 100;      // per-frame work after the level objects'
inline constexpr float maxEnergy = 100;         // run energy range 0..maxEnergy
inline constexpr float minRunEnergy = 10;       // a run starts only with this much
inline constexpr float runStopSpeed = 0.1f;     // a run with less horizontal speed ends
inline constexpr float rechargeDelay = 1.0f;    // s after a run ends before energy comes back
inline constexpr float waterBrake = 0.1f;       // share of the vertical speed kept entering water
inline constexpr float swimStrokeVolume = 0.25f;
inline constexpr float footstepSpeed = 0.1f;    // |vx| above which the footstep loops sound
inline constexpr float playerZ = -1;            // drawn in front of the level
inline constexpr int hidingDropLayer = 10;      // in the vertical mask in normal play, dropped while hidden
inline constexpr int spriteOrder = 1;
} // namespace PlayerTuning

namespace eng {
class Animator;
class AudioSource;
class BoxCollider;
class Collider;
class SpriteRenderer;
} // namespace eng
class Controller2D;
class ILevelBounds;
class ISurfaceModifier;

// How a dodge treats what it meets (the dodge itself is a special move).
enum class DoggeType : int32_t { OverObject = 0, HitObject = 1 };
template <> struct eng::EnumNames<DoggeType> {
    static constexpr std::pair<const char*, DoggeType> values[] = {{"OverObject", DoggeType::OverObject},
                                                                    {"HitObject", DoggeType::HitObject}};
};

class Player : public eng::Component, public IListener, public ILevelPlayer {
    ENG_COMPONENT(Player)
public:
    using Clip = eng::Asset<eng::AudioClip>;

    // ---- configured ----
    int ID = 1; // character number in the home scene
    ::PlayerState playerState = ::PlayerState::Ground; // file field "PlayerState"
    PlayerParameter GroundParameter;
    PlayerParameter WaterZoneParameter;
    float accelerationTimeAirborne = 0.2f;
    float accelerationTimeGrounded = 0.1f;
    int numberOfJumpMax = 2; // the ground jump included
    eng::Ref<eng::SceneObject> JumpEffect;
    float runningSpeed = 6;
    float runningUseSpeed = 30;
    float runningRechargeSpeed = 10;
    float walkSoundSpeed = 1.5f, walkSoundVolume = 0.5f;
    float runSoundSpeed = 1.5f, runSoundVolume = 0.5f;
    float jumpSoundVolume = 0.5f, landSoundVolume = 0.5f;
    Clip jumpSound, landSound, walkSound, runSound, finishSound;
    Clip waterIN, waterOUT;
    eng::Ref<eng::SceneObject> waterFX;

    // ---- the active parameter set and what follows from it (SetupParameter) ----
    float moveSpeed = 3, maxJumpHeight = 3, minJumpHeight = 1, timeToJumpApex = 0.4f;
    float gravity = 0, originalGravity = 0;
    float maxJumpVelocity = 0, minJumpVelocity = 0;
    float accGrounedOverride = 0;

    // ---- movement state ----
    int numberOfJumpLeft = 2;
    eng::Vec3 velocity;
    float velocityXSmoothing = 0;
    eng::Vec2 input;
    float runningEnegry = 100;
    bool isRunning = false, allowRechargeRunning = false;
    float mulSpeedc = 1;
    bool isBoostSpeed = false;
    float XXspeed = 1, XXtime = 0;
    bool forceShadowFX = false, forceGhostFX = false;
    bool isPlaying = false;
    bool isFrozen = false;
    bool allowMoving = true;
    bool isInCannon = false;
    bool inverseGravity = false;
    bool isWiding = false;
    bool isInJumpWallZone = false;
    bool isInJumpPropArea = false;
    eng::Ref<eng::Component> currentJumpProp; // the bubble sets it; launched by its "MakeJump"
    bool canJumpWhenHidingZone = false;
    bool isJumpPropActive = false;
    bool isPlayedLandSound = false;
    // The ghost trail wanted this frame (the trail component follows it).
    bool allowGhostTrail = false;

    // ---- set by later concerns (health, walls/ladders/ropes, special moves) ----
    bool GodMode = false, isBlinking = false, goThroughEnemy = false;
    bool wallSliding = false, allowGrabNextWall = true, allowCheckWall = true;
    float timeToWallUnstick = 0;
    bool isClimbOnTop = false, allowClimpOnTopAgain = true;
    bool isRoping = false, isHaningRope = false, isGrabRopePoint = false;
    bool isSliding = false, isSlidingInTurnel = false;
    bool isDogging = false;
    DoggeType doggeType = DoggeType::OverObject;
    bool isDragging = false;
    bool isUsingJetpack = false, isJetPackAvailable = false, allowRechargeJetpack = true;
    float jetpackEnegry = 0;

    // ---- components found when created ----
    eng::Ref<Controller2D> controller;
    eng::Ref<eng::Animator> anim;
    eng::Ref<eng::SpriteRenderer> spriteRenderer;

    // ---- entry points (input router and other components) ----
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void StopLadder();
    void StopMove();
    void Jump();
    void JumpOff();
    void Run();
    void StopRunning();
    void SetupParameter() override;
    // Death (only the level manager's KillPlayer calls it): the player stops where it is.
    void Kill() override;
    // Ignored while a melee attack's enemy detector is active.
    void SetForce(float x, float y);
    void AddForce(float x, float y);
    // Conveyor push: speed units/s along the player's x while standing on a surface modifier.
    void AddHorizontalForce(float speed);
    void SpeedBoost(float Xspeed, float time, bool allowEffect);
    void Forzen(bool frozen);
    void PausePlayer(bool pause);
    void AnimSetTrigger(std::string name);
    void SetFinishAnim();
    void ResetAnimation();
    void Flip();

    bool isFacingRight() const;
    bool isGrounded() const;
    // Busy with something that item and weapon buttons must not interrupt.
    bool isUsingActions() const;
    bool isClimbingLadder() const;
    bool isClimbingLadder8Dir() const;

    // ---- ILevelPlayer ----
    void SetPlaying(bool playing) override { isPlaying = playing; }
    bool IsJetPackAvailable() const override { return isJetPackAvailable; }
    void SetJetPackAvailable(bool available) override { isJetPackAvailable = available; }
    void SetJetpackEnergy(float energy) override;
    ::PlayerState GetPlayerState() const override { return playerState; }
    void SetPlayerState(::PlayerState state) override { playerState = state; }

    // ---- IListener ----
    void IPause() override;
    void ISuccess() override;
    void IGameOver() override;

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void update() override;
    void afterUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

private:
    // PlayerMovement.cpp
    void updateHorizontalSpeed(float dt);
    void updateVerticalSpeed(float dt);
    void updateLanding();
    void updateRunEnergy(float dt);
    void updateGhostTrail();
    void moveController(float dt);
    eng::Sequence SpeedBoostCo(float time);
    void AllowRechargeRunning() { allowRechargeRunning = true; }
    // PlayerContacts.cpp
    void updateCollisionLayers();
    void applyLevelBounds();
    bool waterContact(eng::Collider& other);
    void killPlayer();
    // The surface last touched, when it modifies movement.
    const ISurfaceModifier* touchedSurface() const;
    // PlayerAnimation.cpp
    void updateAnimator();
    // PlayerAudio.cpp
    void createSoundSources();
    void updateFootsteps();
    void silenceFootsteps();
    void playSound(const Clip& clip, float volume);
    void spawnEffect(const eng::Ref<eng::SceneObject>& effect);

    eng::Ref<eng::AudioSource> walkSource_, runSource_, sfxSource_;
    eng::SequenceHandle boost_;
    eng::Ref<ILevelBounds> levelBounds_;
};
