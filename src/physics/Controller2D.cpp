/*
 * Moves a box by a wanted displacement, bending it along slopes and shortening it at obstacles.
 * Move passes one velocity by reference through a fixed sequence: the downhill bend, the sideways
 * rays, then the vertical rays, which start from where the sideways result will put the box. The
 * steps inform one another through collisions, which is reset at the start of each Move but keeps
 * the previous slope angle and the falling flag. One-way platforms and ladders are decided hit by
 * hit, and timers later clear the flags this raises.
 */
#include "physics/Controller2D.h"

#include "core/GameManager.h"
#include "physics/ILadderClimber.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeBuilder.h"
#include "player/Ladder8DirsZone.h"

#include <cmath>
#include <limits>

using eng::Mathf::Deg2Rad;
using eng::Mathf::sign;

namespace {

// Stepping off a ladder lifts the player clear of the surface it lands on.
constexpr float kLadderExitLift = 0.03f;
// A ray shorter than the skin could not see a wall that is already touching; standing still, the
// sideways rays look this far so the box still ends flush against it.
constexpr float kStillRayLength = 0.075f;

// The layer is looked up by name on the first call and kept for the rest of the run.
int enemyLayer() {
    static const int layer = eng::Layers::byName("Enemy");
    return layer;
}

} // namespace

void Controller2D::describe(eng::TypeBuilder<Controller2D>& t) {
    t.base<RaycastController>();
    t.field("maxClimbAngle", &Controller2D::maxClimbAngle);
    t.field("maxDescendAngle", &Controller2D::maxDescendAngle);
    t.field("checkGroundAheadLength", &Controller2D::checkGroundAheadLength);
    t.field("HandlePhysic", &Controller2D::HandlePhysic);
    t.field("inverseGravity", &Controller2D::inverseGravity);
    // verticalHitIsSolid starts its timers with these two names as text, so the strings must stay
    // the same in both places.
    t.call("ResetFallingThroughPlatform", &Controller2D::ResetFallingThroughPlatform);
    t.call("ResetFallOutLadder", &Controller2D::ResetFallOutLadder);
}
ENG_REGISTER_COMPONENT(Controller2D)

eng::Vec3 Controller2D::Move(eng::Vec3 velocity, bool standingOnPlatform) {
    return Move(velocity, eng::Vec2{0, 0}, standingOnPlatform, false);
}

// Returns the displacement left after collisions, which may differ from the one asked for; without
// a box nothing moves and the result is zero. The ray spacing and origins are refreshed before any
// ray is cast, as the later steps read them.
eng::Vec3 Controller2D::Move(eng::Vec3 velocity, eng::Vec2 input, bool standingOnPlatform, bool isPlayer) {
    ownerIsPlayer = isPlayer;
    collisions.Reset();
    if (!box()) return {};
    CalculateRaySpacing();
    UpdateRaycastOrigins();
    collisions.velocityOld = velocity;
    playerInput = input;

    // Standing still keeps the last direction, so the sideways rays still have a side to look at.
    if (velocity.x != 0) collisions.faceDir = int(sign(velocity.x));
    if (velocity.y < 0) DescendSlope(velocity);
    if (HandlePhysic) {
        HorizontalCollisions(velocity);
        if (velocity.y != 0) VerticalCollisions(velocity);
    }
    transform().translate(velocity);
    // The vertical rays look only the way the box moves, so a box carried upwards would miss the
    // ground under it.
    if (standingOnPlatform) collisions.below = true;
    return velocity;
}

// Measured against the box's own up, so a turned box judges slopes relative to itself;
// DescendSlope uses the world's up instead.
float Controller2D::slopeAngleOf(eng::Vec2 normal) const { return eng::Mathf::angle(normal, transform().up()); }

// ---------------------------------------------------------------- sideways

void Controller2D::HorizontalCollisions(eng::Vec3& velocity) {
    const float directionX = float(collisions.faceDir);
    float rayLength = std::fabs(velocity.x) + skinWidth;
    if (std::fabs(velocity.x) < skinWidth) rayLength = kStillRayLength;

    const eng::Vec2 up = transform().up();
    const eng::Vec2 along = transform().right() * directionX;
    const eng::Vec2 corner = directionX == -1 ? raycastOrigins.bottomLeft : raycastOrigins.bottomRight;
    const eng::QueryFilter filter = rayFilter();

    for (int i = 0; i < horizontalRayCount; ++i) {
        const eng::Vec2 origin = corner + up * (horizontalRaySpacing * float(i));
        eng::RaycastHit hit = eng::Physics::raycast(origin, along, rayLength, collisionMaskHorizontal, filter);
        // A distance of 0 means the ray began inside a collider. Using it would set velocity.x to
        // the skin width backwards and push the box away.
        if (!hit || hit.distance == 0) continue;
        // One-way platforms never block the player sideways; to anyone else they are walls.
        if (ownerIsPlayer && hit.object->compareTag("Through")) continue;

        const float slopeAngle = slopeAngleOf(hit.normal);
        // Only the lowest ray, at the leading bottom corner, can start a climb; a slope is met
        // there first.
        if (i == 0 && slopeAngle <= maxClimbAngle) {
            // At the bottom of a dip DescendSlope has already bent the velocity downhill, so the
            // climb starts again from the displacement asked for.
            if (collisions.descendingSlope) {
                collisions.descendingSlope = false;
                velocity = collisions.velocityOld;
            }
            float distanceToSlopeStart = 0;
            // Only a slope not already climbed in the last Move has a gap before it. With a skin
            // of 0.02, a hit at 0.12 and velocity.x 0.5, 0.1 is set aside and 0.4 climbs; at 30
            // degrees that gives x 0.346 and y 0.2, and adding the gap back makes x 0.446.
            if (slopeAngle != collisions.slopeAngleOld) {
                // Walk up to the foot of the slope first, then climb with what is left.
                distanceToSlopeStart = hit.distance - skinWidth;
                velocity.x -= distanceToSlopeStart * directionX;
            }
            ClimbSlope(velocity, slopeAngle);
            velocity.x += distanceToSlopeStart * directionX;
        }

        // While climbing, higher rays that meet the same slope are ignored, but anything steeper
        // than maxClimbAngle still stops the box. If a jump kept ClimbSlope from acting, the slope
        // is treated as a wall.
        if (!collisions.climbingSlope || slopeAngle > maxClimbAngle) {
            velocity.x = (hit.distance - skinWidth) * directionX;
            // Later rays now see only nearer obstacles; at full length a farther hit could
            // overwrite velocity.x with a longer move.
            rayLength = hit.distance;
            // The wall cut the sideways part, so the height is recomputed to stay on the slope:
            // 0.2 sideways at 30 degrees rises 0.115.
            if (collisions.climbingSlope)
                velocity.y = std::tan(collisions.slopeAngle * Deg2Rad) * std::fabs(velocity.x);
            collisions.left = directionX == -1;
            collisions.right = directionX == 1;
            collisions.ClosestHit = CollisionHit(hit);
        }

        // An owner standing still is neither pushed into nor by an enemy it touches.
        if (playerInput.x == 0 && hit.object->layer() == enemyLayer()) velocity.x = 0;
    }
}

// Treats the sideways distance as a length along the slope, so climbing covers the same distance
// as walking on the flat.
void Controller2D::ClimbSlope(eng::Vec3& velocity, float slopeAngle) {
    const float moveDistance = std::fabs(velocity.x);
    const float climbVelocityY = std::sin(slopeAngle * Deg2Rad) * moveDistance;
    if (velocity.y > climbVelocityY) return; // jumping: the jump wins over the slope
    velocity.y = climbVelocityY;
    velocity.x = std::cos(slopeAngle * Deg2Rad) * moveDistance * sign(velocity.x);
    // Set here because the motion now points up and the vertical rays will not look at the ground.
    collisions.below = true;
    collisions.climbingSlope = true;
    collisions.slopeAngle = slopeAngle;
}

// Bends the motion along a downhill slope so the box stays on it instead of leaving it and
// dropping back. The ray starts at the trailing bottom corner, the last to leave the slope.
void Controller2D::DescendSlope(eng::Vec3& velocity) {
    const float directionX = sign(velocity.x);
    const eng::Vec2 origin = directionX == -1 ? raycastOrigins.bottomRight : raycastOrigins.bottomLeft;
    eng::RaycastHit hit = eng::Physics::raycast(origin, eng::Vec2{0, -1}, std::numeric_limits<float>::infinity(),
                                                collisionMask, rayFilter());
    if (!hit) return;
    const float slopeAngle = eng::Mathf::angle(hit.normal, eng::Vec2{0, 1});
    if (slopeAngle == 0 || slopeAngle > maxDescendAngle) return;
    if (sign(hit.normal.x) != directionX) return; // the slope rises in the direction of motion
    // The ray has no length limit, so reach is tested here: at 30 degrees and 0.4 sideways the
    // slope falls 0.231, and the corner may be no farther above it than that, skin aside.
    if (hit.distance - skinWidth > std::tan(slopeAngle * Deg2Rad) * std::fabs(velocity.x)) return; // too high above it

    const float moveDistance = std::fabs(velocity.x);
    velocity.x = std::cos(slopeAngle * Deg2Rad) * moveDistance * directionX;
    // Subtracted, not assigned, so the fall already in velocity.y is kept; the vertical rays then
    // shorten it to the surface.
    velocity.y -= std::sin(slopeAngle * Deg2Rad) * moveDistance;
    collisions.slopeAngle = slopeAngle;
    collisions.descendingSlope = true;
    collisions.below = true;
}

// ---------------------------------------------------------------- up and down

ILadderClimber* Controller2D::levelPlayerClimber() {
    // Finds the level's player, which need not be this object. Null without a manager, a player or
    // a climber component, so callers test the result.
    GameManager* gm = GameManager::Instance();
    eng::SceneObject* player = gm ? gm->playerObject() : nullptr;
    return player ? player->getComponent<ILadderClimber>() : nullptr;
}

// Ends the climb standing. below is set here because the caller may let the ray pass, and then
// VerticalCollisions would not set it. The lift goes straight to the transform, on top of the
// displacement Move applies later.
void Controller2D::stepOffLadder(ILadderClimber& climber) {
    climber.ClearVerticalInput();
    collisions.below = true;
    transform().translate(eng::Vec3{0, kLadderExitLift, 0});
    climber.SetClimbing(false);
}

// Tells VerticalCollisions whether to stop at this hit; false skips it for this ray only. It is
// more than a test: it can end a climb, raise the falling flags and start their timers.
bool Controller2D::verticalHitIsSolid(const eng::RaycastHit& hit, float directionY, float velocityY) {
    const bool rayGoesUp = inverseGravity ? directionY == -1 : directionY == 1; // against the owner's gravity

    if (hit.object->compareTag("Through")) {
        if (ownerIsPlayer) {
            ILadderClimber* climber = levelPlayerClimber();
            const bool climbing = climber && climber->IsClimbing();
            // Jumping up through it, or already inside it: pass, unless climbing a ladder.
            if (rayGoesUp || hit.distance == 0) {
                // Only a climber who is not moving up gets past these two checks to the rules
                // below.
                if (velocityY > 0) return false;
                if (!climbing) return false;
            }
            // The flag outlasts Reset, so the box can clear the platform over several Moves until
            // the timer ends it.
            if (collisions.fallingThroughPlatform) return false;
            // Only a full press, exactly -1, drops through or climbs down.
            if (playerInput.y == -1) {
                if (climbing) {
                    if (climber->IsLadderBelow()) return false; // climb on down through it
                    // The ladder ends here: stand on the platform, held solid for a moment.
                    stepOffLadder(*climber);
                    // While this is set, holding down no longer drops the player through the
                    // platform just reached.
                    isFallingOutTheLadder = true;
                    // A timer still pending from an earlier exit would end the hold too soon.
                    cancelInvoke("ResetFallOutLadder");
                    invoke("ResetFallOutLadder", fallOutLadderTime);
                    return false;
                }
                if (!isFallingOutTheLadder) {
                    collisions.fallingThroughPlatform = true;
                    invoke("ResetFallingThroughPlatform", fallThroughTime);
                    return false;
                }
            }
            return true;
        }
        return !collisions.fallingThroughPlatform;
    }

    if (ownerIsPlayer) {
        ILadderClimber* climber = levelPlayerClimber();
        // The climber belongs to the level's player, so this object must have a climber component
        // of its own as well.
        if (climber && climber->IsClimbing() && gameObject().getComponent<ILadderClimber>()) {
            eng::SceneObject* ladder = climber->CurrentLadder();
            // On such a ladder solid ground stays solid and the climb is not ended here.
            const bool eightDirections = ladder && ladder->getComponent<Ladder8DirsZone>();
            if (!eightDirections) {
                // The ladder continues past this surface in the pressed direction, so the climber
                // passes through it.
                if (playerInput.y == 1 && climber->IsLadderAbove()) return false;
                if (playerInput.y == -1 && climber->IsLadderBelow()) return false;
                if (playerInput.y == -1) stepOffLadder(*climber); // the foot of the ladder
            }
        }
    }
    return true;
}

void Controller2D::VerticalCollisions(eng::Vec3& velocity) {
    const float directionY = sign(velocity.y);
    float rayLength = std::fabs(velocity.y) + skinWidth;

    const eng::Vec2 right = transform().right();
    const eng::Vec2 along = transform().up() * directionY;
    const eng::Vec2 corner = directionY == -1 ? raycastOrigins.bottomLeft : raycastOrigins.topLeft;
    const eng::QueryFilter filter = rayFilter();

    for (int i = 0; i < verticalRayCount; ++i) {
        // From where the box will be after the sideways move.
        const eng::Vec2 origin = corner + right * (verticalRaySpacing * float(i) + velocity.x);
        eng::RaycastHit hit = eng::Physics::raycast(origin, along, rayLength, collisionMask, filter);
        if (!hit) continue;
        if (!verticalHitIsSolid(hit, directionY, velocity.y)) continue;

        // With a skin of 0.02, a hit at 0.12 below gives -0.1. A hit at 0.01, inside the skin,
        // gives +0.01 and lifts the box back out.
        velocity.y = (hit.distance - skinWidth) * directionY;
        rayLength = hit.distance;
        // A ceiling met while climbing cuts the sideways part to match: 0.1 of height left at 30
        // degrees allows 0.173 sideways.
        if (collisions.climbingSlope)
            velocity.x = velocity.y / std::tan(collisions.slopeAngle * Deg2Rad) * sign(velocity.x);
        const bool down = directionY == -1;
        collisions.below = inverseGravity ? !down : down;
        collisions.above = inverseGravity ? down : !down;
        collisions.ClosestHit = CollisionHit(hit);
    }

    if (collisions.climbingSlope) {
        // A steeper slope ahead within this frame's reach: stop at its foot.
        const float directionX = sign(velocity.x);
        const float length = std::fabs(velocity.x) + skinWidth;
        const eng::Vec2 corner2 = directionX == -1 ? raycastOrigins.bottomLeft : raycastOrigins.bottomRight;
        // Cast from the height the box will reach, so it meets the slope that lies ahead there.
        const eng::Vec2 origin = corner2 + transform().up() * velocity.y;
        eng::RaycastHit hit =
            eng::Physics::raycast(origin, transform().right() * directionX, length, collisionMask, filter);
        if (hit) {
            const float slopeAngle = slopeAngleOf(hit.normal);
            if (slopeAngle != collisions.slopeAngle) {
                velocity.x = (hit.distance - skinWidth) * directionX;
                // The next Move takes this over as slopeAngleOld and so climbs the new slope
                // without looking for a gap before it.
                collisions.slopeAngle = slopeAngle;
            }
        }
    }
}

// ---------------------------------------------------------------- queries and timers

bool Controller2D::isGrounedAhead(bool isFacingRight) const {
    // Uses the corners as last updated and does not refresh them.
    const eng::Vec2 origin = isFacingRight ? raycastOrigins.bottomRight : raycastOrigins.bottomLeft;
    eng::QueryFilter filter;
    filter.hitTriggers = false;
    // All hits are examined because the nearest may be this object's own collider, which would
    // hide the ground behind it.
    for (const eng::RaycastHit& hit :
         eng::Physics::raycastAll(origin, eng::Vec2{0, -1}, checkGroundAheadLength, collisionMask, filter))
        if (hit.object != &gameObject()) return true;
    return false;
}

// Runs from the timer started on a drop; one-way platforms can hold the player again afterwards.
void Controller2D::ResetFallingThroughPlatform() { collisions.fallingThroughPlatform = false; }

// Runs fallOutLadderTime after the last ladder exit; a full down press can then drop through
// platforms again.
void Controller2D::ResetFallOutLadder() { isFallingOutTheLadder = false; }
