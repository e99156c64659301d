#pragma once
// The level camera: an orthographic camera that keeps the player inside a focus box, looks ahead
// in the direction the player pushes, eases vertically, stays inside the level's bounds box and
// slowly zooms in while the player stands idle. One per level, reached through Instance().
//
// Its limits `_min` / `_max` are also the level's hard walls: the player (through ILevelBounds)
// and the first boss stop at their sides and top, and the player dies below the bottom. Camera
// gates and boss triggers move them; zoom zones ask for a temporary zoom (ZoomIn / ZoomOut).
//
// The bounds come from `Bounds` (a box collider, usually a trigger on an object of its own); when
// that is not set, from the "CameraBounds" rectangle of the scene's level map. Without either the
// camera logs an error and stays where it is.
//
// It follows in its after-update step, after the player has moved (executionOrder).
#include "core/ILevelPlayer.h"
#include "core/IListener.h"
#include "player/ILevelBounds.h"
#include "platform/math/Vec2.h"
#include "platform/physics/Bounds.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace eng {
class BoxCollider;
class Camera;
} // namespace eng
class Controller2D;

class CameraFollow : public eng::Component, public IListener, public ILevelBounds {
    ENG_COMPONENT(CameraFollow)
public:
    // After the player's after-update step (the player runs at 100).
    static constexpr int kExecutionOrder = 1000;
    static constexpr float kCameraZ = -10;

    // The box that the player may move in without moving the camera, in world units.
    struct FocusArea {
        eng::Vec2 centre;
        eng::Vec2 velocity; // the last shift
        float left = 0, right = 0, top = 0, bottom = 0;

        FocusArea() = default;
        // Centred horizontally on the target's box, standing on its bottom.
        FocusArea(const eng::Bounds& targetBounds, eng::Vec2 size);
        // Pushed by the target's box where it sticks out.
        void Update(const eng::Bounds& targetBounds);
    };

    // The level camera, or nullptr.
    static CameraFollow* Instance();

    // ---- configured ----
    eng::Ref<eng::BoxCollider> Bounds;
    float verticalOffset = 0;
    float lookAheadDstX = 0;
    float lookSmoothTimeX = 0;
    float verticalSmoothTime = 0;
    eng::Vec2 focusAreaSize;
    bool allowZoomInZoomOut = false;
    float timeDelay = 3;   // idle seconds before the idle zoom-in
    float speed = 10;      // idle-zoom rate
    float minPercent = 80; // idle-zoom size, percent of the starting size
    float zoomSpeed = 1;   // rate of a requested zoom
    bool followX = true, followY = true;

    // ---- state ----
    float maxSize = 0, minSize = 0;
    float timeCounting = 0;
    // Current limits (lower-left, upper-right). Unbounded until the level starts with bounds.
    eng::Vec2 _min, _max;
    bool isFollowing = false;
    eng::Ref<ILevelPlayer> target;
    FocusArea focusArea;
    eng::Ref<eng::Camera> camera;
    float currentLookAheadX = 0, targetLookAheadX = 0, lookAheadDirX = 0;
    float smoothLookVelocityX = 0, smoothVelocityY = 0;
    bool lookAheadStopped = false;
    bool isZooming = false;
    float ZoomSize = 0;
    float originalFollowY = 0;

    CameraFollow();

    // Half the visible width in world units (the main camera's size and the screen's aspect).
    float CameraHalfWidth() const;
    void ZoomIn(float value);
    void ZoomOut();

    // The followed player's object, or nullptr.
    eng::SceneObject* targetObject() const;
    // Whether the level started with a bounds box (else the limits stay unbounded).
    bool hasBounds() const { return hasBounds_; }

    // ---- ILevelBounds ----
    eng::Vec2 BoundsMin() const override { return _min; }
    eng::Vec2 BoundsMax() const override { return _max; }

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void afterUpdate() override;

private:
    // In the after-update step, so that the player's input of this very frame (its controller's
    // last move) counts as well as any key or button held.
    void updateIdleTimer();
    // Takes the target's controller and box; false when there is nothing to follow.
    bool acquireTarget();
    const eng::BoxCollider* targetBox() const;
    bool readBounds(eng::Vec2& min, eng::Vec2& max) const;
    eng::Camera* mainCamera() const;
    float clampY(float y) const;

    eng::Ref<Controller2D> controller_;
    eng::Ref<eng::SceneObject> targetObject_;
    bool hasFocusArea_ = false;
    bool hasBounds_ = false;
};
