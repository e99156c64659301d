// What the player touches: trigger contacts (water, wind, kill zones, wall-jump zones, anything that
// reacts to the player), the collision layers it uses against enemies, the level's bounds.
#include "player/Player.h"

#include "combat/ITriggerPlayer.h"
#include "core/LevelManager.h"
#include "physics/Controller2D.h"
#include "player/ILevelBounds.h"
#include "player/ISurfaceModifier.h"
#include "player/IWindArea.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace {

// A negative layer stands for a name that was not found; the object then keeps the layer it has.
void setLayerIfChanged(eng::SceneObject& o, int layer) {
    if (layer >= 0 && o.layer() != layer) o.setLayer(layer);
}

void drawOn(eng::SpriteRenderer* sprite, const char* sortingLayer) {
    if (!sprite) return;
    if (sprite->sortingLayerName() != sortingLayer) sprite->setSortingLayer(sortingLayer);
    sprite->setSortingOrder(PlayerTuning::spriteOrder);
}

} // namespace

// ---------------------------------------------------------------- triggers

bool Player::waterContact(eng::Collider& other) {
    // The state check makes entry happen once although onTriggerStay() calls this repeatedly.
    // Without it each contact would splash again and brake the fall again: -10 becomes -1, then
    // -0.1.
    if (!other.gameObject().compareTag("Water") || playerState == ::PlayerState::Water) return false;
    spawnEffect(waterFX);
    playSound(waterIN, 1);
    // The state must change before SetupParameter(), which picks the parameter set and the brake
    // from it.
    playerState = ::PlayerState::Water;
    StopRunning();
    SetupParameter();
    return true;
}

void Player::onTriggerEnter(eng::Collider& other) {
    waterContact(other);
    // Pickups, checkpoints, the finish flag and enemy triggers react to the player entering them.
    eng::SceneObject& o = other.gameObject();
    for (ITriggerPlayer* t : o.getComponents<ITriggerPlayer>()) {
        t->OnTrigger();
        // A reaction may remove or switch off its own object, as a collected pickup would; the
        // remaining reactions are then skipped.
        if (o.isDestroyRequested() || !o.activeInHierarchy()) break;
    }
}

void Player::onTriggerStay(eng::Collider& other) {
    eng::SceneObject& o = other.gameObject();
    // Repeated here for overlapping water zones: leaving one sets the state to Ground, and staying
    // in the other turns it back to Water.
    waterContact(other);
    if (auto* wind = o.getComponent<IWindArea>()) {
        // Set again on every contact because SetupParameter() overwrites gravity, for instance
        // when the player enters water inside the wind.
        gravity = wind->WindGravity();
        isWiding = true;
    }
    if (o.compareTag("KillZone")) killPlayer();
    if (o.compareTag("ContinueJumpWall")) isInJumpWallZone = true;
}

void Player::onTriggerExit(eng::Collider& other) {
    eng::SceneObject& o = other.gameObject();
    if (o.compareTag("Water")) {
        if (waterFX && isPlaying) {
            spawnEffect(waterFX);
            playSound(waterOUT, 1);
        }
        // Done even when no splash is wanted. With the state back to Ground, SetupParameter()
        // gives the upward hop: for heights 3 and 1 and an apex time of 0.4 s, gravity is -37.5
        // and the hop about 8.66. A player that is not playing gets 0 instead.
        playerState = ::PlayerState::Ground;
        SetupParameter();
    }
    if (o.getComponent<IWindArea>()) {
        // originalGravity belongs to the current parameter set, so leaving wind while in water
        // restores the water gravity.
        gravity = originalGravity;
        isWiding = false;
    }
    if (o.compareTag("ContinueJumpWall")) isInJumpWallZone = false;
}

// May be called on consecutive frames by a kill zone or the bounds check; Kill() returns at once
// when the player is no longer playing.
void Player::killPlayer() {
    if (LevelManager* lm = LevelManager::Instance()) lm->KillPlayer();
}

// Null means normal ground to updateHorizontalSpeed(), which then uses friction 1, and makes
// AddHorizontalForce() do nothing.
const ISurfaceModifier* Player::touchedSurface() const {
    if (!controller) return nullptr;
    eng::SceneObject* touched = controller->collisions.ClosestHit.object.get();
    return touched ? touched->getComponent<ISurfaceModifier>() : nullptr;
}

// ---------------------------------------------------------------- collision layers

void Player::updateCollisionLayers() {
    if (!controller) return;
    static const int enemyLayer = eng::Layers::byName("Enemy");
    static const int playerLayer = eng::Layers::byName("Player");
    static const int hidingLayer = eng::Layers::byName("HidingZone");
    static const int ignoreAllLayer = eng::Layers::byName("IgnoreAll");
    // An unknown enemy layer gives an empty mask, so the operations with E below change nothing.
    const uint32_t E = enemyLayer >= 0 ? 1u << enemyLayer : 0;
    const uint32_t standOn = 1u << PlayerTuning::hidingDropLayer;
    // These are references into the controller, so a bit changed here stays changed on later
    // frames until some branch sets it again.
    uint32_t& V = controller->collisionMask.value;
    uint32_t& H = controller->collisionMaskHorizontal.value;
    eng::SpriteRenderer* sprite = spriteRenderer.get();

    // Returning early keeps the branches below from moving the object off the hiding layer or
    // restoring the dropped bit.
    if (hidingLayer >= 0 && gameObject().layer() == hidingLayer) {
        V &= ~standOn;
        H &= ~E;
        drawOn(sprite, "HidingZone");
        return;
    }
    drawOn(sprite, "Player");
    if (GodMode) {
        // Stands on enemies, walks through them.
        H &= ~E;
        V |= E;
        setLayerIfChanged(gameObject(), playerLayer);
    } else if (!goThroughEnemy && !isBlinking && !isDogging) {
        // The bit that hiding dropped is restored before the copy, so the horizontal mask gets it
        // too.
        V |= standOn;
        H = V;
        setLayerIfChanged(gameObject(), playerLayer);
    } else if (isDogging && doggeType == DoggeType::HitObject) {
        // This dodge hits what it meets: masks and layer stay as they are.
    } else {
        if (isBlinking) {
            H &= ~E;
            if (isGrounded()) V &= ~E;
            else V |= E; // a blinking player can still land on enemies
        } else {
            V &= ~E;
            H &= ~E;
        }
        // Passing through enemies by goThroughEnemy alone keeps the player's own layer; only
        // blinking or dodging moves it to the ignoring one.
        setLayerIfChanged(gameObject(), (isBlinking || isDogging) ? ignoreAllLayer : playerLayer);
    }
}

// ---------------------------------------------------------------- level bounds

void Player::applyLevelBounds() {
    if (!controller) return;
    // The search repeats on each call until a level camera is found, then the reference is reused.
    if (!levelBounds_) levelBounds_ = eng::findObjectOfType<ILevelBounds>();
    ILevelBounds* bounds = levelBounds_.get();
    if (!bounds) return;
    // The box where it stands now (the origins of the last move lag one displacement behind).
    controller->UpdateRaycastOrigins();
    const RaycastOrigins& r = controller->raycastOrigins;
    const eng::Vec2 lo = bounds->BoundsMin(), hi = bounds->BoundsMax();
    // Only outward speed is stopped: with a left limit of 0 and the box edge at -0.1, a speed of
    // -3 becomes 0 while 3 is kept, so the player can walk back in.
    if ((velocity.x < 0 && r.bottomLeft.x < lo.x) || (velocity.x > 0 && r.bottomRight.x > hi.x)) velocity.x = 0;
    if (velocity.y > 0 && r.topLeft.y > hi.y) velocity.y = 0;
    else if (velocity.y < 0 && r.topLeft.y < lo.y) killPlayer();
}
