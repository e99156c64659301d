// The controller over time and with the level's player: dropping through one-way platforms, the
// ladder exits onto and through them and at the foot of ordinary ladders, and the ground-ahead probe.
#include "CharacterFixture.h"
#include "PhysicsStandIns.h"

#include "core/GameManager.h"
#include "player/Ladder8DirsZone.h"

namespace test {
namespace {

using eng::Vec2;
using eng::Vec3;

class DropThroughTest : public CharacterTest {};

// Holding down on a one-way platform drops the player through it, and through every other one-way
// platform it meets in the next 0.25 s; after that it lands again.
TEST_F(DropThroughTest, NoOneWayPlatformHoldsForAQuarterSecond) {
    oneWay({-2, 2}, {3, 2.5f});
    oneWay({-2, 1}, {3, 1.5f});
    Controller2D& c = character({0, 2.5f});
    c.Move({0, -0.05f, 0}, {0, -1}, false, true);
    ASSERT_TRUE(c.collisions.fallingThroughPlatform);
    EXPECT_TRUE(c.isInvoking("ResetFallingThroughPlatform"));

    // 14 frames (0.233 s) of falling without input: the lower platform does not hold either.
    for (int i = 0; i < 14; ++i) {
        frames(1);
        c.Move({0, -0.1f, 0}, {0, 0}, false, true);
        EXPECT_FALSE(c.collisions.below) << "frame " << i;
    }
    EXPECT_LT(boxMin(c).y, 1.5f);
    EXPECT_TRUE(c.collisions.fallingThroughPlatform);
    frames(2);
    EXPECT_FALSE(c.collisions.fallingThroughPlatform);
}

TEST_F(DropThroughTest, AfterTheQuarterSecondThePlayerLandsAgain) {
    oneWay({-2, 2}, {3, 2.5f});
    oneWay({-2, 0}, {3, 0.5f});
    Controller2D& c = character({0, 2.5f});
    c.Move({0, -0.05f, 0}, {0, -1}, false, true);
    bool landed = false;
    for (int i = 0; i < 60 && !landed; ++i) {
        frames(1);
        c.Move({0, -0.04f, 0}, {0, 0}, false, true);
        landed = c.collisions.below;
        if (landed) {
            EXPECT_GE(eng::Time::time(), 0.25);
        }
    }
    EXPECT_TRUE(landed);
    EXPECT_NEAR(boxMin(c).y, 0.5f, 1e-4f);
}

// ------------------------------------------------------------------ ladders

// The player (a stand-in for its ladder sensor and input) registered with the level's manager.
class LadderTest : public CharacterTest {
protected:
    Controller2D* ctrl = nullptr;
    StandInClimber* climber = nullptr;

    void player(Vec2 min) {
        ctrl = &character(min, {1, 1}, "Player", "Player");
        ctrl->gameObject().setTag("Player");
        climber = &ctrl->gameObject().addComponent<StandInClimber>();
        object("GameManager").addComponent<GameManager>();
        ASSERT_EQ(GameManager::Instance()->playerObject(), &ctrl->gameObject());
    }
    void climbing(bool ladderAbove, bool ladderBelow, float inputY) {
        climber->climbing = true;
        climber->ladderAbove = ladderAbove;
        climber->ladderBelow = ladderBelow;
        climber->inputY = inputY;
    }
};

struct LadderCase {
    const char* name;
    bool oneWayGround;       // the surface under the player is a one-way platform (else solid ground)
    bool ladderAbove, ladderBelow;
    bool eightDirections;
    Vec2 input;
    Vec3 velocity;
    // results
    float dy;                // change of the player's height
    bool below;
    bool stillClimbing;
    bool inputCleared;
    bool fallingOutOfLadder;
};

// The surface's top is at 0; the player's box bottom starts 0.05 above it.
const LadderCase kLadderCases[] = {
    // One-way platform: with no ladder below, down steps off onto it (lifted 0.03).
    {"DownOntoOneWayWithoutLadderBelowStandsOnIt", true, true, false, false, {0, -1}, {0, -0.1f, 0}, -0.05f + 0.03f, true, false, true, true},
    {"DownOntoOneWayWithLadderBelowClimbsThrough", true, true, true, false, {0, -1}, {0, -0.1f, 0}, -0.1f, false, true, false, false},
    {"OntoOneWayWithoutInputIsSolid", true, true, true, false, {0, 0}, {0, -0.1f, 0}, -0.05f, true, true, false, false},
    // Ordinary ground at the foot of an ordinary ladder.
    {"DownOntoGroundWithLadderBelowPassesIt", false, true, true, false, {0, -1}, {0, -0.1f, 0}, -0.1f, false, true, false, false},
    {"DownOntoGroundWithoutLadderBelowStopsClimbing", false, true, false, false, {0, -1}, {0, -0.1f, 0}, -0.05f + 0.03f, true, false, true, false},
    {"EightDirectionLadderGroundIsSolid", false, true, true, true, {0, -1}, {0, -0.1f, 0}, -0.05f, true, true, false, false},
};

class LadderMoveTest : public LadderTest, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(LadderMoveTest, ExitsAndPasses) {
    const LadderCase& c = GetParam();
    if (c.oneWayGround) oneWay({-2, -0.5f}, {3, 0});
    else block({{-2, -1}, {3, 0}});
    player({0, 0.05f});
    climbing(c.ladderAbove, c.ladderBelow, c.input.y);
    auto& ladder = at("Ladder", {0.5f, 0}, layer("Ladder"));
    if (c.eightDirections) ladder.addComponent<Ladder8DirsZone>();
    climber->ladder = &ladder;

    const float y0 = boxMin(*ctrl).y;
    ctrl->Move(c.velocity, c.input, false, true);
    EXPECT_NEAR(boxMin(*ctrl).y - y0, c.dy, 1e-4f);
    EXPECT_EQ(ctrl->collisions.below, c.below);
    EXPECT_EQ(climber->climbing, c.stillClimbing);
    EXPECT_EQ(climber->inputY == 0, c.inputCleared || c.input.y == 0);
    EXPECT_EQ(ctrl->isFallingOutTheLadder, c.fallingOutOfLadder);
}

INSTANTIATE_TEST_SUITE_P(Controller2D, LadderMoveTest, ::testing::ValuesIn(kLadderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Climbing up an ordinary ladder through the ground above it, the head passes the ceiling.
TEST_F(LadderTest, UpWithLadderAbovePassesCeiling) {
    block({{-2, 1.05f}, {3, 2}});
    player({0, 0});
    climbing(true, false, 1);
    ctrl->Move({0, 0.1f, 0}, {0, 1}, false, true);
    EXPECT_NEAR(boxMin(*ctrl).y, 0.1f, 1e-4f);
    EXPECT_FALSE(ctrl->collisions.above);
    climber->ladderAbove = false;
    ctrl->Move({0, 0.1f, 0}, {0, 1}, false, true);
    EXPECT_TRUE(ctrl->collisions.above);
}

// For 0.1 s after stepping off a ladder onto a one-way platform, holding down does not drop the
// player through it; after that it does.
TEST_F(LadderTest, SteppedOffPlatformHoldsForATenthOfASecond) {
    oneWay({-2, -0.5f}, {3, 0});
    player({0, 0.05f});
    climbing(true, false, -1);
    ctrl->Move({0, -0.1f, 0}, {0, -1}, false, true);
    ASSERT_TRUE(ctrl->isFallingOutTheLadder);
    ASSERT_FALSE(climber->climbing);

    frames(3); // 0.05 s
    ctrl->Move({0, -0.1f, 0}, {0, -1}, false, true);
    EXPECT_TRUE(ctrl->collisions.below);
    EXPECT_FALSE(ctrl->collisions.fallingThroughPlatform);
    EXPECT_NEAR(boxMin(*ctrl).y, 0, 1e-4f);

    frames(4); // past 0.1 s
    EXPECT_FALSE(ctrl->isFallingOutTheLadder);
    ctrl->Move({0, -0.1f, 0}, {0, -1}, false, true);
    EXPECT_TRUE(ctrl->collisions.fallingThroughPlatform);
    EXPECT_FALSE(ctrl->collisions.below);
}

// Only the player passes one-way platforms and ladders' ends: an owner that is not the player
// stands on them whatever the level's player is doing.
TEST_F(LadderTest, OtherOwnersIgnoreThePlayersLadder) {
    oneWay({-2, -0.5f}, {3, 0});
    player({5, 5});
    climbing(true, true, -1);
    Controller2D& crate = character({0, 0.05f}, {1, 1}, "Box", "Crate");
    crate.Move({0, -0.1f, 0}, {0, -1}, false, false);
    EXPECT_TRUE(crate.collisions.below);
    EXPECT_NEAR(boxMin(crate).y, 0, 1e-4f);
    EXPECT_TRUE(climber->climbing);
}

// ------------------------------------------------------------------ ground ahead

class GroundAheadTest : public CharacterTest {};

// An enemy whose own layer is on its mask stands on a ledge ending under its middle: its own
// collider is under both front corners, yet only the side with ground counts.
TEST_F(GroundAheadTest, IgnoresTheOwnersOwnCollider) {
    block({{-5, -1}, {0.5f, 0}});
    Controller2D& c = character({0, 0}, {1, 1}, "Enemy", "Walker");
    c.collisionMask = mask({"Ground", "Enemy"});
    c.Move({0, -0.01f, 0});
    ASSERT_TRUE(c.collisions.below);
    EXPECT_FALSE(c.isGrounedAhead(true));
    EXPECT_TRUE(c.isGrounedAhead(false));
}

TEST_F(GroundAheadTest, ProbeLengthAndOtherEnemies) {
    struct Case {
        const char* name;
        Block under;
        bool ahead;
    };
    const Case cases[] = {
        {"ground 0.3 below the corner", {{0.5f, -1.3f}, {2, -0.3f}}, true},
        {"ground 0.4 below the corner", {{0.5f, -1.4f}, {2, -0.4f}}, false},
        {"another enemy below", {{0.5f, -1.1f}, {2, -0.1f}, "Untagged", "Enemy"}, true},
        {"a trigger zone below", {{0.5f, -1.1f}, {2, -0.1f}, "Untagged", "Ground"}, false},
    };
    float x = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        block({{x - 5, -1}, {x + 0.5f, 0}});
        Block under = k.under;
        under.min.x += x, under.max.x += x;
        eng::BoxCollider& u = block(under);
        if (std::string(k.name).find("trigger") != std::string::npos) u.setTrigger(true);
        Controller2D& c = character({x, 0}, {1, 1}, "Enemy", "Walker");
        c.collisionMask = mask({"Ground", "Enemy"});
        c.Move({0, -0.01f, 0});
        EXPECT_EQ(c.isGrounedAhead(true), k.ahead);
        x += 20;
    }
}

} // namespace
} // namespace test
