#pragma once
// A parallax sprite: moves with the main camera at `speed` percent of the camera's movement since
// the level started (100 moves with the view, 0 stays in the world); its z stays.
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

class FollowPlayerOffset : public eng::Component {
    ENG_COMPONENT(FollowPlayerOffset)
public:
    float speed = 1;

protected:
    void onFirstFrame() override;
    // After the camera's after-update step.
    void afterUpdate() override;

private:
    eng::Vec3 startPos_, cameraStartPos_;
    bool started_ = false;
};
