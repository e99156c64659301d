// One Move of a box over small pieces of level: the displacement it ends with, the sides it touched
// and the slope it is on.
#include "CharacterFixture.h"
#include "PhysicsStandIns.h"

#include "core/GameManager.h"
#include "player/Ladder8DirsZone.h"

#include <optional>
#include <vector>

namespace test {
namespace {

using eng::Vec2;
using eng::Vec3;

struct Contacts {
    bool above = false, below = false, left = false, right = false;
    bool operator==(const Contacts&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Contacts& c) {
    return os << "{above " << c.above << ", below " << c.below << ", left " << c.left << ", right " << c.right << "}";
}
constexpr Contacts kNone{};
constexpr Contacts kBelow{false, true, false, false};
constexpr Contacts kAbove{true, false, false, false};
constexpr Contacts kBelowRight{false, true, false, true};
constexpr Contacts kBelowLeft{false, true, true, false};
constexpr Contacts kRight{false, false, false, true};

struct Slope {
    bool climbing = false, descending = false;
    float angle = 0;
};

struct Ramp {
    Vec2 foot;
    float degrees;
    bool rising = true;
    float run = 1;
};

struct MoveCase {
    const char* name;
    std::vector<Block> blocks;
    std::optional<Ramp> ramp;
    Vec2 boxMin;      // a 1 x 1 box
    Vec3 velocity;    // this frame's displacement
    Vec2 input;
    bool isPlayer;
    Vec3 expected;    // the displacement applied
    Contacts contacts;
    Slope slope = {};
    int faceDir = 1;  // before the move
    bool inverseGravity = false;
    bool handlePhysic = true;
};

const Block kFloor{{-10, -1}, {10, 0}};
const Block kOneWay{{-2, 2}, {3, 2.5f}, "Through", "Platform"};
const Block kCeiling{{-10, 2}, {10, 3}};
Block wallAt(float x) { return {{x, 0}, {x + 1, 3}}; }
Block wallLeftOf(float x) { return {{x - 1, 0}, {x, 3}}; }
Block enemyAt(float x) { return {{x, 0}, {x + 1, 1}, "Untagged", "Enemy"}; }

const std::vector<MoveCase> kMoves = {
    // Standing still, the sideways rays still look 0.075 ahead.
    {"StillWall0.06AheadMovesFlush", {kFloor, wallAt(1.06f)}, {}, {0, 0}, {0, -0.01f, 0}, {0, 0}, true, {0.06f, 0, 0}, kBelowRight},
    {"StillWall0.03AheadMovesFlush", {kFloor, wallAt(1.03f)}, {}, {0, 0}, {0, -0.01f, 0}, {0, 0}, true, {0.03f, 0, 0}, kBelowRight},
    {"StillTouchingWallStaysAndTouches", {kFloor, wallAt(1.0f)}, {}, {0, 0}, {0, -0.01f, 0}, {0, 0}, true, {0, 0, 0}, kBelowRight},
    {"StillWall0.07AheadOutOfReach", {kFloor, wallAt(1.07f)}, {}, {0, 0}, {0, -0.01f, 0}, {0, 0}, true, {0, 0, 0}, kBelow},
    {"StillFacingLeftWall0.05Behind", {kFloor, wallLeftOf(-0.05f)}, {}, {0, 0}, {0, -0.01f, 0}, {0, 0}, true, {-0.05f, 0, 0}, kBelowLeft, {}, -1},
    {"WalkIntoWallStopsAtIt", {kFloor, wallAt(1.2f)}, {}, {0, 0}, {0.5f, -0.01f, 0}, {1, 0}, true, {0.2f, 0, 0}, kBelowRight},
    {"WalkFree", {kFloor}, {}, {0, 0}, {0.3f, -0.01f, 0}, {1, 0}, true, {0.3f, 0, 0}, kBelow},
    {"FallOntoFloor", {kFloor}, {}, {0, 0.2f}, {0, -0.5f, 0}, {0, 0}, false, {0, -0.2f, 0}, kBelow},
    {"HeadHitsCeiling", {kCeiling}, {}, {0, 0.9f}, {0, 0.3f, 0}, {0, 0}, false, {0, 0.1f, 0}, kAbove},
    {"CollisionsOffPassesWalls", {kFloor, wallAt(1.1f)}, {}, {0, 0}, {0.5f, -0.3f, 0}, {1, 0}, false, {0.5f, -0.3f, 0}, kNone, {}, 1, false, false},

    // Slopes: up to 80 degrees inclusive is walked up; the box first walks to the foot.
    {"Slope80IsClimbed", {kFloor}, Ramp{{1.05f, 0}, 80}, {0, 0}, {0.1f, -0.01f, 0}, {1, 0}, true,
     {0.060868f, 0.046636f, 0}, kBelow, {true, false, 80}},
    {"Slope80.01IsAWall", {kFloor}, Ramp{{1.05f, 0}, 80.01f}, {0, 0}, {0.1f, -0.01f, 0}, {1, 0}, true,
     {0.052642f, 0, 0}, kBelowRight},
    {"Slope45FromFlatGroundViaItsFoot", {kFloor}, Ramp{{1.05f, 0}, 45}, {0, 0}, {0.2f, -0.01f, 0}, {1, 0}, true,
     {0.160459f, 0.095459f, 0}, kBelow, {true, false, 45}},
    {"JumpOntoSlopeIsNotSnappedDown", {kFloor}, Ramp{{1.05f, 0}, 45}, {0, 0}, {0.2f, 0.3f, 0}, {1, 0}, true,
     {0.065f, 0.3f, 0}, kRight},
    {"WalkDownSlopeFollowsIt", {}, Ramp{{2, 0}, 45, false, 2}, {0.2f, 1.785f}, {0.1f, -0.01f, 0}, {1, 0}, true,
     {0.070711f, -0.070711f, 0}, kBelow, {false, true, 45}},

    // One-way platforms: the player passes from below and sideways; anyone else meets a solid block.
    {"PlayerJumpsUpThroughOneWay", {kOneWay}, {}, {0, 0.95f}, {0, 0.3f, 0}, {0, 0}, true, {0, 0.3f, 0}, kNone},
    {"EnemyIsStoppedBelowOneWay", {kOneWay}, {}, {0, 0.95f}, {0, 0.3f, 0}, {0, 0}, false, {0, 0.05f, 0}, kAbove},
    {"PlayerLandsOnOneWay", {kOneWay}, {}, {0, 2.6f}, {0, -0.3f, 0}, {0, 0}, true, {0, -0.1f, 0}, kBelow},
    {"EnemyLandsOnOneWay", {kOneWay}, {}, {0, 2.6f}, {0, -0.3f, 0}, {0, 0}, false, {0, -0.1f, 0}, kBelow},
    {"PlayerWalksThroughOneWaySide", {kOneWay}, {}, {-3.05f, 2}, {0.2f, 0, 0}, {1, 0}, true, {0.2f, 0, 0}, kNone},
    {"EnemyIsStoppedByOneWaySide", {kOneWay}, {}, {-3.05f, 2}, {0.2f, 0, 0}, {1, 0}, false, {0.05f, 0, 0}, kRight},
    {"PlayerInsideOneWayFallsOn", {kOneWay}, {}, {0, 2.3f}, {0, -0.1f, 0}, {0, 0}, true, {0, -0.1f, 0}, kNone},
    {"PlayerHoldingDownDropsThrough", {kOneWay}, {}, {0, 2.5f}, {0, -0.1f, 0}, {0, -1}, true, {0, -0.1f, 0}, kNone},
    {"EnemyHoldingDownStaysOn", {kOneWay}, {}, {0, 2.5f}, {0, -0.1f, 0}, {0, -1}, false, {0, 0, 0}, kBelow},

    // Enemies: an owner with no sideways input is not moved into or by one it touches.
    {"StandingStillNextToEnemyNotMoved", {kFloor, enemyAt(1.02f)}, {}, {0, 0}, {0.05f, -0.01f, 0}, {0, 0}, true, {0, 0, 0}, kBelowRight},
    {"WalkingIntoEnemyStopsAtIt", {kFloor, enemyAt(1.02f)}, {}, {0, 0}, {0.05f, -0.01f, 0}, {1, 0}, true, {0.02f, 0, 0}, kBelowRight},

    // Reversed gravity: "below" is toward world up, and one-way platforms are passed toward world down.
    {"InverseGravityCeilingIsBelow", {kCeiling}, {}, {0, 0.9f}, {0, 0.3f, 0}, {0, 0}, true, {0, 0.1f, 0}, kBelow, {}, 1, true},
    {"InverseGravityFloorIsAbove", {kFloor}, {}, {0, 0.1f}, {0, -0.3f, 0}, {0, 0}, true, {0, -0.1f, 0}, kAbove, {}, 1, true},
    {"InverseGravityPlayerPassesOneWayDownward", {kOneWay}, {}, {0, 2.6f}, {0, -0.3f, 0}, {0, 0}, true, {0, -0.3f, 0}, kNone, {}, 1, true},
    {"InverseGravityPlayerLandsUnderOneWay", {kOneWay}, {}, {0, 0.95f}, {0, 0.3f, 0}, {0, 0}, true, {0, 0.05f, 0}, kBelow, {}, 1, true},
};

class MoveTest : public CharacterTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, DisplacementContactsAndSlope) {
    const MoveCase& c = GetParam();
    for (const Block& b : c.blocks) block(b);
    if (c.ramp) ramp(c.ramp->foot, c.ramp->degrees, c.ramp->run, c.ramp->rising);
    Controller2D& ctrl = character(c.boxMin);
    ctrl.collisions.faceDir = c.faceDir;
    ctrl.inverseGravity = c.inverseGravity;
    ctrl.HandlePhysic = c.handlePhysic;

    const Vec2 before = position(ctrl);
    const Vec3 moved = ctrl.Move(c.velocity, c.input, false, c.isPlayer);

    constexpr float tol = 2e-5f;
    EXPECT_NEAR(moved.x, c.expected.x, tol);
    EXPECT_NEAR(moved.y, c.expected.y, tol);
    EXPECT_NEAR(position(ctrl).x - before.x, c.expected.x, tol);
    EXPECT_NEAR(position(ctrl).y - before.y, c.expected.y, tol);
    const CollisionInfo& k = ctrl.collisions;
    EXPECT_EQ((Contacts{k.above, k.below, k.left, k.right}), c.contacts);
    EXPECT_EQ(k.climbingSlope, c.slope.climbing);
    EXPECT_EQ(k.descendingSlope, c.slope.descending);
    EXPECT_NEAR(k.slopeAngle, c.slope.angle, 1e-3f);
    EXPECT_EQ(k.velocityOld, c.velocity);
}

INSTANTIATE_TEST_SUITE_P(Controller2D, MoveTest, ::testing::ValuesIn(kMoves), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == '.') ch = '_';
    return n;
});

// ------------------------------------------------------------------ slopes over several frames

class SlopeWalkTest : public CharacterTest {};

// However far from the foot the walk starts and however fast, the box's front face ends on the
// slope's surface at the height of its lowest sideways ray, as it would against a wall: no gap,
// no overlap.
TEST_F(SlopeWalkTest, WalkingOntoASlopeLandsOnItsSurface) {
    struct Walk {
        float gap, speed, degrees;
    };
    const Walk walks[] = {{0.05f, 0.2f, 45}, {0.01f, 0.1f, 30}, {0.12f, 0.3f, 60}, {0, 0.25f, 20}};
    float x0 = 0;
    block({{-10, -1}, {200, 0}});
    for (Walk w : walks) {
        SCOPED_TRACE(testing::Message() << "gap " << w.gap << " speed " << w.speed << " angle " << w.degrees);
        const float foot = x0 + 1 + w.gap;
        ramp({foot, 0}, w.degrees, 3);
        Controller2D& c = character({x0, 0});
        c.Move({w.speed, -0.01f, 0}, {1, 0}, false, true);
        ASSERT_TRUE(c.collisions.climbingSlope);
        c.UpdateRaycastOrigins();
        const float rayHeight = c.raycastOrigins.bottomRight.y;
        const float surfaceX = foot + rayHeight / std::tan(w.degrees * eng::Mathf::Deg2Rad);
        EXPECT_NEAR(c.gameObject().getComponent<eng::BoxCollider>()->bounds().max.x, surfaceX, 1e-4f);
        x0 += 20;
    }
}

// A 20 degree slope that bends up to 50 degrees at x 2.5: the frame the box reaches the bend it
// stops there, and climbs the steeper part from the next frame on.
TEST_F(SlopeWalkTest, ClimbingStopsAtTheFootOfASteeperSlope) {
    block(kFloor);
    const float bendY = 1.5f * std::tan(20 * eng::Mathf::Deg2Rad);
    auto& hill = at("Hill", {0, 0}, layer("Ground")).addComponent<eng::PolygonCollider>();
    hill.setPoints({{1, 0}, {5, 0}, {5, bendY + 2.5f * std::tan(50 * eng::Mathf::Deg2Rad)}, {2.5f, bendY}});
    Controller2D& c = character({0, 0});

    int bendFrame = -1;
    for (int i = 0; i < 60 && bendFrame < 0; ++i) {
        c.Move({0.1f, -0.01f, 0}, {1, 0}, false, true);
        ASSERT_TRUE(c.collisions.below) << "frame " << i;
        if (c.collisions.slopeAngle > 49 && c.collisions.slopeAngleOld < 21) bendFrame = i;
    }
    ASSERT_GE(bendFrame, 0);
    EXPECT_NEAR(c.collisions.slopeAngle, 50, 1e-3f);
    c.UpdateRaycastOrigins();
    EXPECT_GT(c.raycastOrigins.bottomRight.x, 2.5f - 0.1f);
    EXPECT_LE(c.raycastOrigins.bottomRight.x, 2.5f);

    c.Move({0.1f, -0.01f, 0}, {1, 0}, false, true);
    EXPECT_TRUE(c.collisions.climbingSlope);
    EXPECT_NEAR(c.collisions.slopeAngle, 50, 1e-3f);
}

} // namespace
} // namespace test
