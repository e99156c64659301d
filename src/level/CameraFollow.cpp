/*
 * Drives the level camera. Start-up looks for the player, the limits and the camera component, and
 * following begins only when limits and camera are found; a missing player is looked for again
 * later. Each after-update step then runs in a fixed order: idle timer, target, focus box,
 * look-ahead, zoom, smoothing, clamping. The zoom comes before the clamping because the limits are
 * inset by the visible half size. _min and _max are read afresh every frame, so other objects can
 * move them while the camera runs.
 */
#include "level/CameraFollow.h"

#include "core/GameManager.h"
#include "core/SceneSearch.h"
#include "physics/Controller2D.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/tiled/LevelMap.h"

#include <limits>

namespace {

eng::Ref<CameraFollow>& instanceSlot() {
    static eng::Ref<CameraFollow> slot;
    return slot;
}

constexpr float kUnbounded = std::numeric_limits<float>::max();

} // namespace

void CameraFollow::describe(eng::TypeBuilder<CameraFollow>& t) {
    t.executionOrder(kExecutionOrder);
    t.field("Bounds", &CameraFollow::Bounds);
    t.field("verticalOffset", &CameraFollow::verticalOffset);
    t.field("lookAheadDstX", &CameraFollow::lookAheadDstX);
    t.field("lookSmoothTimeX", &CameraFollow::lookSmoothTimeX);
    t.field("verticalSmoothTime", &CameraFollow::verticalSmoothTime);
    t.field("focusAreaSize", &CameraFollow::focusAreaSize);
    t.field("allowZoomInZoomOut", &CameraFollow::allowZoomInZoomOut);
    t.field("timeDelay", &CameraFollow::timeDelay);
    t.field("speed", &CameraFollow::speed);
    t.field("minPercent", &CameraFollow::minPercent);
    t.field("zoomSpeed", &CameraFollow::zoomSpeed);
    t.field("followX", &CameraFollow::followX);
    t.field("followY", &CameraFollow::followY);
    t.call("ZoomIn", &CameraFollow::ZoomIn);
    t.call("ZoomOut", &CameraFollow::ZoomOut);
}
ENG_REGISTER_COMPONENT(CameraFollow)

CameraFollow* CameraFollow::Instance() { return instanceSlot().get(); }

CameraFollow::CameraFollow() : _min(-kUnbounded, -kUnbounded), _max(kUnbounded, kUnbounded) {}

// ---------------------------------------------------------------- focus box

CameraFollow::FocusArea::FocusArea(const eng::Bounds& b, eng::Vec2 size) {
    // A target box centred at x = 5 with its bottom at y = 1 and a size of 3 by 2 give left 3.5,
    // right 6.5, bottom 1 and top 3.
    const float cx = b.center().x;
    left = cx - size.x / 2;
    right = cx + size.x / 2;
    bottom = b.min.y;
    top = b.min.y + size.y;
    velocity = {};
    centre = {(left + right) / 2, (top + bottom) / 2};
}

void CameraFollow::FocusArea::Update(const eng::Bounds& b) {
    float shiftX = 0;
    // Shifts by the overhang alone: with left at 3.5 and the target's left side at 3.2 the area
    // moves by -0.3. A target that sticks out on both sides is resolved by its left side.
    if (b.min.x < left) shiftX = b.min.x - left;
    else if (b.max.x > right) shiftX = b.max.x - right;
    left += shiftX;
    right += shiftX;

    float shiftY = 0;
    if (b.min.y < bottom) shiftY = b.min.y - bottom;
    else if (b.max.y > top) shiftY = b.max.y - top;
    top += shiftY;
    bottom += shiftY;

    centre = {(left + right) / 2, (top + bottom) / 2};
    // A distance per call, not divided by time; afterUpdate() uses only whether x is zero and its
    // sign.
    velocity = {shiftX, shiftY};
}

// ---------------------------------------------------------------- level start

void CameraFollow::onCreate() {
    // Set before anyone's first frame, so level objects may look the camera up when they start.
    instanceSlot() = this;
}

void CameraFollow::onFirstFrame() {
    instanceSlot() = this;
    if (GameManager* gm = GameManager::Instance()) target = gm->Player;
    if (!target) target = scene_search::findInActiveScene<ILevelPlayer>();
    // The result can be ignored, since afterUpdate() tries again every frame once following is on.
    acquireTarget();

    eng::Vec2 lo, hi;
    if (!readBounds(lo, hi)) {
        eng::Log::error("CameraFollow on '{}': no camera bounds. Add a bounds object (a box-shaped collision "
                        "area) and set it as Bounds to limit the camera, or a CameraBounds rectangle to the "
                        "level map; the camera will not follow",
                        gameObject().name());
        return;
    }
    camera = gameObject().getComponent<eng::Camera>();
    if (!camera) camera = gameObject().getComponentInChildren<eng::Camera>();
    if (!camera) {
        eng::Log::error("CameraFollow on '{}': the object has no Camera; the camera will not follow",
                        gameObject().name());
        return;
    }
    // Written only after both lookups succeeded, so a failed start leaves the limits unbounded and
    // hasBounds_ false.
    _min = lo;
    _max = hi;
    hasBounds_ = true;
    isFollowing = true;
    maxSize = camera->orthographicSize;
    // A starting size of 5 at 80 percent gives 4.
    minSize = maxSize * minPercent / 100;
    // The starting height is kept only if followY is already off here; code that clears it later
    // has to set originalFollowY itself.
    if (!followY) originalFollowY = transform().position().y;
}

// The collider wins over the level maps, and among those the first with a rectangle is used. On
// false, min and max are left untouched.
bool CameraFollow::readBounds(eng::Vec2& min, eng::Vec2& max) const {
    if (const eng::BoxCollider* box = Bounds.get()) {
        const eng::Bounds b = box->bounds();
        min = b.min;
        max = b.max;
        return true;
    }
    for (eng::LevelMap* map : eng::findObjectsOfType<eng::LevelMap>())
        if (auto r = map->cameraBounds()) {
            min = r->min;
            max = r->max;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- target

eng::SceneObject* CameraFollow::targetObject() const {
    // A cross cast from the player interface to the component that implements it; a null target,
    // or an implementer that is no component, gives nullptr.
    auto* c = dynamic_cast<eng::Component*>(target.get());
    return c ? &c->gameObject() : nullptr;
}

bool CameraFollow::acquireTarget() {
    eng::SceneObject* object = targetObject();
    if (!object) {
        targetObject_.reset();
        controller_.reset();
        return false;
    }
    // The controller is looked up again only when the followed object changes, as it does after a
    // respawn.
    if (targetObject_.get() != object) {
        targetObject_ = object;
        controller_ = object->getComponent<Controller2D>();
    }
    const eng::BoxCollider* box = targetBox();
    if (!box) return false;
    // Built once. A replacement player gets no new area; the next Update() pushes the old one
    // across to it.
    if (!hasFocusArea_) {
        focusArea = FocusArea(box->bounds(), focusAreaSize);
        hasFocusArea_ = true;
    }
    return true;
}

const eng::BoxCollider* CameraFollow::targetBox() const {
    if (Controller2D* c = controller_.get())
        if (eng::BoxCollider* box = c->boxcollider.get()) return box;
    eng::SceneObject* object = targetObject_.get();
    return object ? object->getComponent<eng::BoxCollider>() : nullptr;
}

// ---------------------------------------------------------------- each frame

void CameraFollow::updateIdleTimer() {
    GameManager* gm = GameManager::Instance();
    // Outside of play the count is held, not cleared.
    if (!gm || gm->State != GameState::Playing) return;
    timeCounting += eng::Time::deltaTime();
    const eng::Input* input = eng::Input::current();
    const bool pressing = input && input->anyKeyHeld();
    const bool moving = controller_ && controller_->playerInput != eng::Vec2{};
    if (pressing || moving) timeCounting = 0;
}

void CameraFollow::afterUpdate() {
    // Runs before the early returns, so idle time counts even while the camera is not following.
    updateIdleTimer();
    if (!isFollowing) return;
    // A respawn replaces the player: the old one is gone the frame after, the manager knows the new one.
    if (!target)
        if (GameManager* gm = GameManager::Instance()) target = gm->Player;
    if (!acquireTarget()) return;
    eng::Camera* cam = camera.get();
    if (!cam) return;

    const float dt = eng::Time::deltaTime();
    // acquireTarget() has just returned true, so targetBox() is not null here.
    focusArea.Update(targetBox()->bounds());
    const eng::Vec2 focusPosition = focusArea.centre + eng::Vec2{0, verticalOffset};

    // The aim changes only when the area was pushed. Input in the push direction aims at the full
    // distance; otherwise the aim settles a quarter of the way on, so with an offset of 1 and a
    // distance of 3 to the right it becomes 1 + (3 - 1) / 4 = 1.5. lookAheadStopped lets that
    // happen once, as repeating it every frame would creep on to the full distance.
    if (focusArea.velocity.x != 0) {
        lookAheadDirX = eng::Mathf::sign(focusArea.velocity.x);
        const float inputX = controller_ ? controller_->playerInput.x : 0;
        if (inputX != 0 && eng::Mathf::sign(inputX) == lookAheadDirX) {
            lookAheadStopped = false;
            targetLookAheadX = lookAheadDirX * lookAheadDstX;
        } else if (!lookAheadStopped) {
            lookAheadStopped = true;
            targetLookAheadX = currentLookAheadX + (lookAheadDirX * lookAheadDstX - currentLookAheadX) / 4;
        }
    }

    float size = cam->orthographicSize;
    // A requested zoom beats the idle zoom, which beats the return to maxSize. At speed 10 and dt
    // 0.02 the idle zoom covers 0.2 of the gap per frame and the return 0.6.
    if (isZooming) size = eng::Mathf::lerp(size, ZoomSize, zoomSpeed * dt);
    else if (timeCounting >= timeDelay && allowZoomInZoomOut) size = eng::Mathf::lerp(size, minSize, speed * dt);
    else size = eng::Mathf::lerp(size, maxSize, speed * dt * 3);
    cam->orthographicSize = size;

    // Runs without a push too, so the offset goes on easing to its last aim while the player stays
    // inside the area.
    currentLookAheadX =
        eng::Mathf::smoothDamp(currentLookAheadX, targetLookAheadX, smoothLookVelocityX, lookSmoothTimeX, dt);

    const eng::Vec3 here = transform().position();
    // One smoothing per frame of the shared vertical velocity: towards the focus, or towards the
    // fixed height when the camera does not follow vertically.
    const float towardsY = followY ? focusPosition.y : originalFollowY;
    float y = clampY(eng::Mathf::smoothDamp(here.y, towardsY, smoothVelocityY, verticalSmoothTime, dt));
    const float halfWidth = CameraHalfWidth();
    // With limits of 0 and 100 and a half width of 8, x stays between 8 and 92.
    float x = eng::Mathf::clamp(focusPosition.x + currentLookAheadX, _min.x + halfWidth, _max.x - halfWidth);
    // Applied after the clamp, so with followX off the side limits do not move the camera either.
    if (!followX) x = here.x;

    transform().setPosition({x, y, kCameraZ});
}

float CameraFollow::clampY(float y) const {
    const eng::Camera* cam = mainCamera();
    // The orthographic size is half the visible height: limits of 0 and 20 with size 5 keep y
    // between 5 and 15.
    const float size = cam ? cam->orthographicSize : 0;
    return eng::Mathf::clamp(y, _min.y + size, _max.y - size);
}

// ---------------------------------------------------------------- queries and requests

eng::Camera* CameraFollow::mainCamera() const {
    // This need not be the camera whose size afterUpdate() changes; that one is the fallback.
    if (eng::Camera* main = eng::Camera::main()) return main;
    return camera.get();
}

float CameraFollow::CameraHalfWidth() const {
    const eng::Camera* cam = mainCamera();
    if (!cam || eng::Screen::height() <= 0) return 0;
    // Size 5 on a 1920 by 1080 screen gives 5 * 1920 / 1080, about 8.9.
    return cam->orthographicSize * float(eng::Screen::width()) / float(eng::Screen::height());
}

// Only stores the request; afterUpdate() eases towards the size until ZoomOut(). A second call
// replaces the first, so requests do not stack and one ZoomOut() ends them.
void CameraFollow::ZoomIn(float value) {
    isZooming = true;
    ZoomSize = value;
}

void CameraFollow::ZoomOut() { isZooming = false; }
