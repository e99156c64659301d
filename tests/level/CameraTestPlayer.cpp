/*
 * Registers the test player and, once per frame, turns its held direction and push into a
 * displacement for the Controller2D.
 */
#include "CameraTestPlayer.h"

#include "physics/Controller2D.h"
#include "platform/scene/TypeBuilder.h"

namespace test {

void CameraTestPlayer::describe(eng::TypeBuilder<CameraTestPlayer>& t) {
    t.executionOrder(100);
    t.field("moveSpeed", &CameraTestPlayer::moveSpeed);
}
ENG_REGISTER_COMPONENT(CameraTestPlayer)

void CameraTestPlayer::afterUpdate() {
    auto* controller = gameObject().getComponent<Controller2D>();
    if (!controller) return;
    const float in = isPlaying ? inputX : 0;
    const float vx = isPlaying ? in * moveSpeed + pushX : 0;
    // Only the held direction is passed as input: with inputX 0 and pushX 3 the body moves while
    // the input stays zero.
    controller->Move(eng::Vec3{vx * eng::Time::deltaTime(), 0, 0}, eng::Vec2{in, 0}, false, true);
}

} // namespace test
