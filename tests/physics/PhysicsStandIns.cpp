/*
 * Registers two test components that describe no fields, and drives a sibling controller from the
 * late update hook.
 */
#include "PhysicsStandIns.h"

#include "physics/Controller2D.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"

namespace test {

void StandInClimber::describe(eng::TypeBuilder<StandInClimber>&) {}
ENG_REGISTER_COMPONENT(StandInClimber)

void Walker::describe(eng::TypeBuilder<Walker>&) {}
ENG_REGISTER_COMPONENT(Walker)

void Walker::afterUpdate() {
    // Without a controller nothing moves; at 60 frames a second, velocity -6 gives a step of -0.1.
    if (auto* c = gameObject().getComponent<Controller2D>())
        c->Move(velocity * eng::Time::deltaTime(), eng::Vec2{0, 0}, false, isPlayer);
}

} // namespace test
