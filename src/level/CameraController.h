#pragma once
// A simple follower for scenes without the level camera (menus, showcases): eases towards one unit
// ahead of its target, at z = -15, by trackingSpeed x 3 of the way per second. Without a target it
// takes the scene object named "Character".
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class CameraController : public eng::Component {
    ENG_COMPONENT(CameraController)
public:
    static constexpr float kZ = -15;
    static constexpr float kAheadX = 1;

    eng::Ref<eng::SceneObject> target;
    float trackingSpeed = 2;

protected:
    void onFirstFrame() override;
    void update() override;
};
