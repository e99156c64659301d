/*
 * A gate that slides the camera's side limits to a new section when the player passes. Entering
 * the trigger calls Work(), which works out the end points and primes the gate; leaving it starts
 * the slide. update() then holds the player and moves CameraFollow's _min.x and _max.x until
 * finish() sets the exact end values, gives back control and, unless the gate is reusable,
 * destroys this component.
 */
#include "level/ResetBoundCamera.h"

#include "core/GameManager.h"
#include "level/CameraFollow.h"
#include "level/LevelPlayerContact.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>

void ResetBoundCamera::describe(eng::TypeBuilder<ResetBoundCamera>& t) {
    t.field("canUseAgain", &ResetBoundCamera::canUseAgain);
    t.field("distanceLocalRight", &ResetBoundCamera::distanceLocalRight);
    t.field("distanceLocalLeft", &ResetBoundCamera::distanceLocalLeft);
    t.field("slideSpeed", &ResetBoundCamera::slideSpeed);
}
ENG_REGISTER_COMPONENT(ResetBoundCamera)

void ResetBoundCamera::onTriggerEnter(eng::Collider& other) {
    // The end points must not change during a slide; before it, each new entry works them out
    // again.
    if (isActive) return;
    ILevelPlayer* p = level_contact::playerOf(other);
    if (!p) return;
    player_ = p;
    Work(other.gameObject().transform().position());
}

void ResetBoundCamera::onTriggerExit(eng::Collider& other) {
    if (!primed_ || isActive || !level_contact::playerOf(other)) return;
    isActive = true;
}

void ResetBoundCamera::Work(eng::Vec3 playerPosition) {
    targetCamera = CameraFollow::Instance();
    CameraFollow* cam = targetCamera.get();
    if (!cam) {
        eng::Log::warning("ResetBoundCamera '{}': the level has no CameraFollow, so the gate does nothing", name());
        return;
    }
    const eng::Camera* main = eng::Camera::main();
    const float x = main ? main->transform().position().x : cam->transform().position().x;
    // The slide starts from the visible edges, not from the old limits, which may lie far outside
    // the view. A camera at x = 20 with a half width of 8 starts at 12 and 28.
    startMinX = x - cam->CameraHalfWidth();
    startMaxX = x + cam->CameraHalfWidth();
    const float gateX = transform().position().x;
    // The side the player comes from sets the direction: a gate at 50 entered from the left with
    // distanceLocalRight 30 ends with its right limit at 80. A player exactly at the gate's x
    // counts as coming from the right.
    if (gateX > playerPosition.x) {
        moveDir = MOVEDIR::Left2Right;
        leftPoint = gateX - kBehindGate;
        rightPoint = gateX + distanceLocalRight;
    } else {
        moveDir = MOVEDIR::Right2Left;
        leftPoint = gateX - distanceLocalLeft;
        rightPoint = gateX + kBehindGate;
    }
    // Set last, so an entry that found no CameraFollow does not arm the exit.
    primed_ = true;
}

ILevelPlayer* ResetBoundCamera::player() const {
    if (ILevelPlayer* p = player_.get()) return p;
    // The one that walked through died meanwhile: hold its replacement instead.
    GameManager* gm = GameManager::Instance();
    return gm ? gm->Player.get() : nullptr;
}

void ResetBoundCamera::update() {
    if (!isActive) return;
    CameraFollow* cam = targetCamera.get();
    if (!cam) {
        // The camera went away mid-slide: give the player back its control rather than freeze it.
        isActive = primed_ = false;
        if (ILevelPlayer* p = player()) p->SetPlaying(true);
        return;
    }
    // Repeated every frame, so a player that replaces the first one mid-slide is held as well.
    if (ILevelPlayer* p = player()) p->SetPlaying(false);

    const float step = slideSpeed * eng::Time::deltaTime();
    bool done;
    if (moveDir == MOVEDIR::Left2Right) {
        // The left edge decides when the slide ends. From 12 and 28 towards 48 and 80, the left
        // edge arrives when the right one is at 64, which is then set straight to 80.
        startMinX = std::min(startMinX + step, leftPoint);
        startMaxX = std::min(startMaxX + step, rightPoint);
        done = startMinX >= leftPoint;
        if (done) startMaxX = rightPoint;
    } else {
        // The mirror image: here the right edge decides, and the left one is set to its end point.
        startMinX = std::max(startMinX - step, leftPoint);
        startMaxX = std::max(startMaxX - step, rightPoint);
        done = startMaxX <= rightPoint;
        if (done) startMinX = leftPoint;
    }
    cam->_min.x = startMinX;
    cam->_max.x = startMaxX;
    if (done) finish();
}

void ResetBoundCamera::finish() {
    isActive = false;
    primed_ = false;
    if (ILevelPlayer* p = player()) p->SetPlaying(true);
    if (CameraFollow* cam = targetCamera.get()) {
        cam->_min.x = leftPoint;
        cam->_max.x = rightPoint;
    }
    // Cleared only after control was given back, since player() looks at player_ first.
    player_.reset();
    if (!canUseAgain) eng::Engine::current().destroy(*this);
}
