/*
 * Places a sprite at its recorded start plus a share of the main camera's travel since then. Both
 * start positions are recorded together; if there was no camera on the first frame, the per-frame
 * hook retries and moves nothing until it succeeds.
 */
#include "level/FollowPlayerOffset.h"

#include "level/CameraFollow.h"
#include "platform/render/Camera.h"
#include "platform/scene/TypeBuilder.h"

void FollowPlayerOffset::describe(eng::TypeBuilder<FollowPlayerOffset>& t) {
    t.executionOrder(CameraFollow::kExecutionOrder + 10);
    t.field("speed", &FollowPlayerOffset::speed);
}
ENG_REGISTER_COMPONENT(FollowPlayerOffset)

void FollowPlayerOffset::onFirstFrame() {
    eng::Camera* main = eng::Camera::main();
    if (!main) return;
    startPos_ = transform().position();
    cameraStartPos_ = main->transform().position();
    started_ = true;
}

void FollowPlayerOffset::afterUpdate() {
    eng::Camera* main = eng::Camera::main();
    if (!main) return;
    // After a late start, travel counts from this frame on.
    if (!started_) {
        onFirstFrame();
        return;
    }
    const eng::Vec3 moved = main->transform().position() - cameraStartPos_;
    const float share = speed * 0.01f;
    // At speed 25, a camera 8 units to the right of its start moves the sprite 2 units.
    transform().setPosition({startPos_.x + moved.x * share, startPos_.y + moved.y * share, transform().position().z});
}
