/*
 * Moves a platform along its path, or after its target, and carries the characters on it or in its
 * way. afterUpdate drives the frame: it refreshes the ray layout, gets the displacement from
 * CalculatePlatformMovement, lets CalculatePassengerMovement turn that into a list of passengers
 * by casting rays from the platform's edges, and calls MovePassengers once before and once after
 * its own translate. The rays must be cast before anything moves, since they measure gaps from the
 * old position. That list is rebuilt on every such pass, while the controller cache and the path
 * progress live on.
 */
#include "physics/PlatformController.h"

#include "core/GlobalValue.h"
#include "physics/Controller2D.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>
#include <cmath>

using eng::Mathf::sign;

void PlatformController::describe(eng::TypeBuilder<PlatformController>& t) {
    t.base<RaycastController>();
    // Movers go before the characters in the after-update pass, so a rider's own move starts
    // from where the platform put it.
    t.executionOrder(-100);
    t.field("auto", &PlatformController::auto_);
    t.field("moveWhenPlayer", &PlatformController::moveWhenPlayer);
    t.field("passengerMask", &PlatformController::passengerMask);
    t.field("localWaypoints", &PlatformController::localWaypoints);
    t.field("speed", &PlatformController::speed);
    t.field("cyclic", &PlatformController::cyclic);
    t.field("waitTime", &PlatformController::waitTime);
    t.field("easeAmount", &PlatformController::easeAmount);
    t.field("isLoop", &PlatformController::isLoop);
    t.field("soundEndPoint", &PlatformController::soundEndPoint);
    t.field("ASource", &PlatformController::ASource);
    t.field("fromWaypointIndex", &PlatformController::fromWaypointIndex);
    t.field("percentBetweenWaypoints", &PlatformController::percentBetweenWaypoints);
    t.field("followTarget", &PlatformController::followTarget);
    t.field("allowMoving", &PlatformController::allowMoving);
    t.call("Play", &PlatformController::Play);
}
ENG_REGISTER_COMPONENT(PlatformController)

void PlatformController::onFirstFrame() {
    // The waypoints are turned into world positions once, from the starting place, because the
    // platform leaves that place as soon as it moves.
    const eng::Vec3 start = transform().position();
    globalWaypoints.resize(localWaypoints.size());
    for (size_t i = 0; i < localWaypoints.size(); ++i) globalWaypoints[i] = localWaypoints[i] + start;
    isPlaying = auto_;
}

void PlatformController::Play() { isPlaying = true; }
void PlatformController::IOnStopMovingOn() { isStop = true; }
void PlatformController::IOnStopMovingOff() { isStop = false; }

// Maps linear progress 0..1 to eased progress with the same ends and the same middle. With
// easeAmount 1 the power is 2, so x = 0.25 gives 0.0625 / (0.0625 + 0.5625) = 0.1: a slow start,
// mirrored by a slow arrival.
float PlatformController::Ease(float x) const {
    const float a = easeAmount + 1;
    const float xa = std::pow(x, a);
    return xa / (xa + std::pow(1 - x, a));
}

void PlatformController::warnOnce(const char* problem) {
    // A bad path is met again on every frame, so one flag, shared by both path problems, lets a
    // single warning through.
    if (pathWarned_) return;
    pathWarned_ = true;
    eng::Log::warning("PlatformController on '{}': {}; the platform stays where it is", gameObject().name(), problem);
}

void PlatformController::afterUpdate() {
    // Three separate gates: started, not frozen, and allowed by whoever sets allowMoving. Progress
    // along the path stands still while one is closed, so the platform resumes where it was.
    if (!isPlaying || isStop || !allowMoving) return;
    if (!box()) return;
    CalculateRaySpacing();
    UpdateRaycastOrigins();

    const eng::Vec3 velocity = CalculatePlatformMovement();
    CalculatePassengerMovement(velocity);
    MovePassengers(true);
    // Has to stay between the two MovePassengers calls: lifted and pushed passengers have cleared
    // the way by now, and riders still wait for the platform to make room.
    if (!moveWhenPlayer || isStanding) transform().translate(velocity);
    MovePassengers(false);

    // The end of the path only raises this flag. Disabling waits until here so that the final step
    // is still applied to the platform and its riders.
    if (switchOffAfterMove_) {
        switchOffAfterMove_ = false;
        setEnabled(false);
    }
}

eng::Vec3 PlatformController::CalculatePlatformMovement() {
    // The whole gap to the target is returned, so the platform lands on it in one frame; waiting
    // times, speed and waypoints play no part.
    if (eng::SceneObject* target = followTarget.get()) return target->transform().position() - transform().position();
    if (eng::Time::time() < nextMoveTime) return {};

    const int count = int(globalWaypoints.size());
    if (count < 2) {
        warnOnce("a path needs at least two waypoints (or a followTarget)");
        return {};
    }
    // Brings any index into 0..count-1, including a negative one from a file: with 4 points, -1
    // becomes 3. It also closes a cyclic path, where the index reaches count after the last
    // segment.
    fromWaypointIndex = ((fromWaypointIndex % count) + count) % count;
    const int toWaypointIndex = (fromWaypointIndex + 1) % count;
    const eng::Vec3 from = globalWaypoints[size_t(fromWaypointIndex)];
    const eng::Vec3 to = globalWaypoints[size_t(toWaypointIndex)];
    const float distanceBetweenWaypoints = eng::Vec3::distance(from, to);
    // Guards the division below; written as a negation so that a NaN distance is caught as well.
    if (!(distanceBetweenWaypoints > 0)) {
        warnOnce("two consecutive waypoints are at the same place");
        return {};
    }

    // Progress is a share of the segment, which keeps the speed equal on long and short ones:
    // speed 2 for 0.02 s on a segment 4 units long adds 0.01.
    percentBetweenWaypoints += eng::Time::deltaTime() * speed / distanceBetweenWaypoints;
    percentBetweenWaypoints = eng::Mathf::clamp01(percentBetweenWaypoints);
    const float eased = Ease(percentBetweenWaypoints);
    const eng::Vec3 newPos = from + (to - from) * eased;

    if (percentBetweenWaypoints >= 1) {
        // The clamp above made this step end exactly on the waypoint; distance left over in the
        // frame is dropped, not carried into the next segment.
        percentBetweenWaypoints = 0;
        ++fromWaypointIndex;
        // With 3 points the index becomes 2 on reaching the last one, which has no successor on an
        // open path.
        if (!cyclic && fromWaypointIndex >= count - 1) {
            if (!isLoop) switchOffAfterMove_ = true; // the end of the path, for good
            if (eng::AudioSource* source = ASource.get())
                source->playOneShot(soundEndPoint.get(), GlobalValue::isSound ? 1.0f : 0.0f);
            fromWaypointIndex = 0;
            // Reversing the list in place lets the same from and from + 1 steps walk the path
            // back, starting at the point just reached.
            std::reverse(globalWaypoints.begin(), globalWaypoints.end());
        }
        nextMoveTime = float(eng::Time::time()) + waitTime;
    }
    return newPos - transform().position();
}

// ---------------------------------------------------------------- passengers

Controller2D* PlatformController::passengerController(eng::SceneObject& object) {
    auto it = passengerDictionary_.find(&object);
    if (it != passengerDictionary_.end()) {
        // The key is only an address, so the entry counts only while its Ref still leads to this
        // very object and the controller is alive; otherwise it is looked up afresh.
        if (it->second.object.get() == &object && it->second.controller) return it->second.controller.get();
        passengerDictionary_.erase(it); // a destroyed passenger whose address was reused
    }
    Controller2D* controller = object.getComponent<Controller2D>();
    if (controller) passengerDictionary_[&object] = {eng::Ref<eng::SceneObject>(&object), eng::Ref<Controller2D>(controller)};
    return controller;
}

void PlatformController::addPassenger(eng::SceneObject& object, eng::Vec3 velocity, bool standing, bool before) {
    // The first entry for an object wins, so several rays hitting one character do not move it
    // several times. This makes the order of the three ray passes below a priority: lifted or
    // pushed down, then pushed sideways, then riding.
    if (std::find(movedPassengers_.begin(), movedPassengers_.end(), &object) != movedPassengers_.end()) return;
    if (!passengerController(object)) return; // not a passenger
    movedPassengers_.push_back(&object);
    // Set for pushed passengers too, so a platform with moveWhenPlayer also moves when a character
    // is merely in its way.
    isStanding = true;
    passengerMovement.push_back({eng::Ref<eng::SceneObject>(&object), velocity, standing, before});
}

bool PlatformController::CalculatePassengerMovement(eng::Vec3 velocity) {
    movedPassengers_.clear();
    passengerMovement.clear();
    isStanding = false;
    const float directionX = sign(velocity.x);
    const float directionY = sign(velocity.y);
    const eng::QueryFilter filter = rayFilter();
    const eng::Vec2 worldRight{1, 0}, worldUp{0, 1};

    // Moving vertically: what is above when rising is lifted (and carried sideways); what is
    // below when sinking is pushed down.
    if (velocity.y != 0) {
        // The rays start a skin inside the box, so the skin is added to reach the full
        // displacement beyond its face.
        const float rayLength = std::fabs(velocity.y) + skinWidth;
        const eng::Vec2 corner = directionY == -1 ? raycastOrigins.bottomLeft : raycastOrigins.topLeft;
        for (int i = 0; i < verticalRayCount; ++i) {
            const eng::Vec2 origin = corner + worldRight * (verticalRaySpacing * float(i));
            eng::RaycastHit hit = eng::Physics::raycast(origin, worldUp * directionY, rayLength, passengerMask, filter);
            // Distance 0 means the hit lies at the ray's own origin, which gives no gap to
            // measure.
            if (!hit || hit.distance == 0) continue;
            const float pushX = directionY == 1 ? velocity.x : 0;
            // Takes off the free gap, so contact comes before the push. Rising 0.1 with a hit at
            // 0.055 leaves a gap of 0.04 and a push of 0.06; sinking by the same amount gives
            // -0.06.
            const float pushY = velocity.y - (hit.distance - skinWidth) * directionY;
            addPassenger(*hit.object, eng::Vec3{pushX, pushY, 0}, directionY == 1, true);
        }
    }

    // Moving sideways: what is in the way is pushed by the displacement less the gap, and pressed
    // down a skin so it keeps its ground.
    if (velocity.x != 0) {
        const float rayLength = std::fabs(velocity.x) + skinWidth;
        const eng::Vec2 corner = directionX == -1 ? raycastOrigins.bottomLeft : raycastOrigins.bottomRight;
        for (int i = 0; i < horizontalRayCount; ++i) {
            const eng::Vec2 origin = corner + worldUp * (horizontalRaySpacing * float(i));
            eng::RaycastHit hit = eng::Physics::raycast(origin, worldRight * directionX, rayLength, passengerMask, filter);
            if (!hit || hit.distance == 0) continue;
            // The same gap rule sideways: moving -0.1 with a hit at 0.035 has a gap of 0.02 and
            // pushes by -0.08.
            const float pushX = velocity.x - (hit.distance - skinWidth) * directionX;
            addPassenger(*hit.object, eng::Vec3{pushX, -skinWidth, 0}, false, true);
        }
    }

    // Sinking or moving only sideways: riders on top follow after the platform has moved.
    if (directionY == -1 || (velocity.y == 0 && velocity.x != 0)) {
        // One skin to get out of the box and one beyond it, so a rider is found up to 0.015 above
        // the top. A rising platform has already collected its riders in the first pass.
        const float rayLength = skinWidth * 2;
        for (int i = 0; i < verticalRayCount; ++i) {
            const eng::Vec2 origin = raycastOrigins.topLeft + worldRight * (verticalRaySpacing * float(i));
            eng::RaycastHit hit = eng::Physics::raycast(origin, worldUp, rayLength, passengerMask, filter);
            if (!hit || hit.distance == 0) continue;
            // Riders go after the platform: one moved down first would meet the platform still
            // beneath it.
            addPassenger(*hit.object, velocity, true, false);
        }
    }
    return isStanding;
}

void PlatformController::MovePassengers(bool beforeMovePlatform) {
    for (const PassengerMovement& passenger : passengerMovement) {
        if (passenger.moveBeforePlatform != beforeMovePlatform) continue;
        // Refs are held because moving one passenger may destroy another that is still in the
        // list.
        eng::SceneObject* object = passenger.transform.get();
        if (!object) continue;
        if (Controller2D* controller = passengerController(*object))
            controller->Move(passenger.velocity, passenger.standingOnPlatform);
    }
}
