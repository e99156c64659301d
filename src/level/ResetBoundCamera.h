#pragma once
// A camera gate (a trigger zone): once the player has walked through it, the camera's side limits
// slide over to the stretch beyond the gate, while the player waits, and then shut it in there: 2
// units behind the gate and distanceLocalRight (going right) or distanceLocalLeft (going left)
// ahead of it. Armed -> primed (the player entered; the direction is chosen) -> sliding (the
// player left the zone) -> done (armed again when canUseAgain, else the component is removed).
#include "core/ILevelPlayer.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Ref.h"

class CameraFollow;

class ResetBoundCamera : public eng::Component {
    ENG_COMPONENT(ResetBoundCamera)
public:
    enum class MOVEDIR { Left2Right = 0, Right2Left = 1 };
    // How far behind the gate the new limit lies.
    static constexpr float kBehindGate = 2;

    // ---- configured ----
    bool canUseAgain = true;
    float distanceLocalRight = 15;
    float distanceLocalLeft = 15;
    float slideSpeed = 10; // units per second

    // ---- state ----
    bool isActive = false;
    float startMinX = 0, startMaxX = 0;
    MOVEDIR moveDir = MOVEDIR::Left2Right;
    eng::Ref<CameraFollow> targetCamera;
    float leftPoint = 0, rightPoint = 0;

    // The player entered: takes the camera's current view as the starting limits and picks the
    // direction from the side the player came from.
    void Work(eng::Vec3 playerPosition);

    bool isPrimed() const { return primed_; }

protected:
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

private:
    ILevelPlayer* player() const;
    void finish();

    eng::Ref<ILevelPlayer> player_;
    bool primed_ = false;
};

template <> struct eng::EnumNames<ResetBoundCamera::MOVEDIR> {
    static constexpr std::pair<const char*, ResetBoundCamera::MOVEDIR> values[] = {
        {"Left2Right", ResetBoundCamera::MOVEDIR::Left2Right}, {"Right2Left", ResetBoundCamera::MOVEDIR::Right2Left}};
};
