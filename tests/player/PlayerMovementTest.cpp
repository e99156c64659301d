// The feel of the player with its default parameters, on a real engine with physics ground.
#include "PlayerFixture.h"

#include "player/PlayerMotion.h"

#include <cmath>

namespace test {
namespace {

// A 3 unit jump reaching its top in 0.4 s needs gravity -2 x 3 / 0.4² = -37.5 and a take-off speed
// of 37.5 x 0.4 = 15. The shortest jump, 1 unit high, needs sqrt(2 x 37.5 x 1) = sqrt(75), about
// 8.66.
TEST(PlayerMotionTest, DefaultParametersGiveTheDocumentedJumpModel) {
    const auto m = player_motion::deriveJump(PlayerParameter{});
    EXPECT_FLOAT_EQ(m.gravity, -37.5f);
    EXPECT_FLOAT_EQ(m.maxJumpVelocity, 15.0f);
    EXPECT_NEAR(m.minJumpVelocity, std::sqrt(75.0f), 1e-4f);
}

// With a modifier and a friction between 0 and 1 the time becomes 1 / friction: 0.5 gives 2 and
// 0.25 gives 4. Without a modifier, or at friction 0, 1 or 2, the base time of 0.1 stays.
TEST(PlayerMotionTest, SlipperySurfacesStretchTheGroundSmoothingTime) {
    struct Case {
        bool modifier;
        float friction;
        float expected;
    } cases[] = {{false, 1, 0.1f}, {true, 0.5f, 2}, {true, 0.25f, 4}, {true, 1, 0.1f},
                 {true, 2, 0.1f},  {true, 0, 0.1f}};
    for (auto c : cases)
        EXPECT_FLOAT_EQ(player_motion::groundSmoothingTime(0.1f, {c.modifier, c.friction}), c.expected)
            << "friction " << c.friction;
}

class PlayerFeelTest : public PlayerTest {};

TEST_F(PlayerFeelTest, AHeldJumpRisesThreeUnitsInFourTenthsOfASecond) {
    startLevel();
    ASSERT_TRUE(player->isGrounded());
    const float from = feet().y;
    press("space");
    // The key is never released, so nothing cuts the jump. The time counts from the frame that
    // handles the press, hence the tolerance of two frames.
    const Rise r = riseUntilApex(from);
    EXPECT_NEAR(r.height, 3.0f, 0.15f);
    EXPECT_NEAR(r.seconds, 0.4f, 2 * kFrame);
}

TEST_F(PlayerFeelTest, ATappedJumpRisesAboutOneUnit) {
    startLevel();
    const float from = feet().y;
    press("space");
    release("space"); // down and up between two frames
    const Rise r = riseUntilApex(from);
    EXPECT_NEAR(r.height, 1.0f, 0.1f);
}

TEST_F(PlayerFeelTest, OneAirJumpAfterAGroundJumpAndLandingDoesNotGiveItBack) {
    // Must be set before startLevel(), since buildLevel() reads it when it creates the ground.
    groundRight = 3;
    startLevel();
    player->Jump();
    // After 20 frames (1/3 s) the player is still rising, just short of the 0.4 s apex, so the
    // next jump is made in the air.
    frames(20);
    player->Jump(); // the air jump
    EXPECT_NEAR(player->velocity.y, player->minJumpVelocity, 1e-4f);
    frames(10);
    // Jump() changes the velocity at once, without a frame in between. An unchanged value right
    // after the call therefore means the jump was refused.
    const float vy = player->velocity.y;
    player->Jump(); // nothing left
    EXPECT_FLOAT_EQ(player->velocity.y, vy);

    frames(120);
    ASSERT_TRUE(player->isGrounded());
    EXPECT_EQ(player->numberOfJumpLeft, 0);
    // Walk off the ledge at x = 3: still no jump in the air.
    router->MoveRight(true);
    // Walking at about 3 units per second reaches the edge in roughly a second; the limit of 120
    // frames only stops a failing test from looping forever.
    for (int i = 0; i < 120 && player->isGrounded(); ++i) frames(1);
    ASSERT_FALSE(player->isGrounded());
    frames(3);
    const float falling = player->velocity.y;
    player->Jump();
    EXPECT_FLOAT_EQ(player->velocity.y, falling);
}

// Standing gives two jumps, but leaving the ground without jumping uses up the first: one Jump()
// works in the air and the second changes nothing.
TEST_F(PlayerFeelTest, WalkingOffALedgeBeforeAnyJumpLeavesOneAirJump) {
    groundRight = 3;
    startLevel();
    EXPECT_EQ(player->numberOfJumpLeft, 2);
    router->MoveRight(true);
    for (int i = 0; i < 120 && player->isGrounded(); ++i) frames(1);
    frames(3);
    player->Jump();
    EXPECT_NEAR(player->velocity.y, player->minJumpVelocity, 1e-4f);
    frames(5);
    const float vy = player->velocity.y;
    player->Jump();
    EXPECT_FLOAT_EQ(player->velocity.y, vy);
}

TEST_F(PlayerFeelTest, EnteringWaterKeepsATenthOfTheFallAndLeavingItHopsOut) {
    zone("Water", {-5, 0}, {5, 4});
    // Starts at x = 20, outside the zone, so that the first contact with the water is the fast
    // drop.
    startLevel({20, 0});
    // Drop from high above the water.
    player->transform().setPosition({0, 30, -1});
    float before = 0;
    for (int i = 0; i < 300 && player->playerState != PlayerState::Water; ++i) {
        // Read before each frame, so after the loop it holds the speed with which the player
        // entered the frame that touched the water.
        before = player->velocity.y;
        frames(1);
    }
    ASSERT_EQ(player->playerState, PlayerState::Water);
    EXPECT_LT(before, -15.0f) << "a fast fall";
    // The cut to a tenth comes first and one frame of gravity is added after it: a fall at -40
    // becomes -4, then gravity / 60 more.
    EXPECT_NEAR(player->velocity.y, before * 0.1f + player->gravity * kFrame, 1e-3f);

    // Rise out through the surface.
    for (int i = 0; i < 300 && player->playerState == PlayerState::Water; ++i) {
        // Repeated each frame so that the upward push lasts until the player leaves the zone.
        player->SetForce(0, 20);
        frames(1);
    }
    ASSERT_EQ(player->playerState, PlayerState::Ground);
    EXPECT_NEAR(player->velocity.y, player->minJumpVelocity + player->gravity * kFrame, 1e-3f);
}

// One surface: its friction, the smoothing time the player should derive from it, and the range
// its speed must fall in.
struct SurfaceCase {
    float friction;
    float smoothing;
    float minSpeed, maxSpeed; // after one second of holding right from rest
};

class SurfaceTest : public PlayerTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(SurfaceTest, FrictionChangesHowFastThePlayerGetsGoing) {
    const SurfaceCase c = GetParam();
    buildLevel();
    // Relies on buildLevel() creating the ground before any other object; the name check catches a
    // change of that order.
    eng::SceneObject& floor = *engine.activeScene().objects().front();
    ASSERT_EQ(floor.name(), "Ground");
    floor.addComponent<TestSurface>().friction = c.friction;
    // These are the steps of startLevel(), written out because the surface has to be on the floor
    // before the first frame runs.
    frames(1);
    GameManager::Instance()->StartGame();
    frames(2);
    router->MoveRight(true);
    frames(60);
    EXPECT_FLOAT_EQ(player->accGrounedOverride, c.smoothing);
    EXPECT_GE(player->velocity.x, c.minSpeed);
    EXPECT_LE(player->velocity.x, c.maxSpeed);
}

// The ice ranges follow a critically damped approach to 3 units per second. After 1 s a smoothing
// time of 2 gives 3 (1 - 2/e), about 0.8, and a time of 4 gives 3 (1 - 1.5/sqrt(e)), about 0.27.
// Mud keeps the normal 0.1, so its low speed must come from braking and not from slow smoothing.
INSTANTIATE_TEST_SUITE_P(Surfaces, SurfaceTest,
                         ::testing::Values(SurfaceCase{1, 0.1f, 2.95f, 3.0f},   // no slip, no brake
                                           SurfaceCase{0.5f, 2, 0.6f, 1.0f},    // ice: about 3 (1 - 2/e)
                                           SurfaceCase{0.25f, 4, 0.15f, 0.4f},  // slicker ice
                                           SurfaceCase{2, 0.1f, 0.0f, 0.5f}));  // mud

TEST_F(PlayerFeelTest, ARunNeedsSpeedAndTenEnergy) {
    startLevel();
    player->Run();
    frames(1);
    EXPECT_FALSE(player->isRunning) << "standing still: the run ends at once";

    router->MoveRight(true);
    frames(30);
    player->runningEnegry = 12;
    player->Run();
    ASSERT_TRUE(player->isRunning);
    frames(10); // 12 - 30 x 1/6 s
    EXPECT_NEAR(player->runningEnegry, 7, 0.1f);
    EXPECT_GT(player->velocity.x, 3.5f) << "running speed";
    router->StopMove(1);
    EXPECT_FALSE(player->isRunning) << "stopping stops the run";

    router->MoveRight(true);
    // Half a second restores walking speed, so the refusal below is due to the energy of about 7,
    // and it is too short for the recharge to begin.
    frames(30);
    player->Run();
    EXPECT_FALSE(player->isRunning) << "below 10 energy";
    frames(60); // the recharge waits 1 s after the run ended, then 10 per second
    const float e = player->runningEnegry;
    EXPECT_GT(e, 7.5f);
    frames(30);
    // Comparing with the earlier reading makes the check independent of the exact moment the
    // recharge began: 30 frames at 10 per second add 5.
    EXPECT_NEAR(player->runningEnegry, e + 5, 0.1f);
    player->Run();
    EXPECT_TRUE(player->isRunning);
}

TEST_F(PlayerFeelTest, SideBoundsAreWallsOnlyOutward) {
    // The player starts outside the left bound: it may walk back in but not further out.
    auto& bounds = object("Camera").addComponent<TestBounds>();
    bounds.min = {-2, -5};
    bounds.max = {10, 20};
    startLevel({-3, 0});
    router->MoveLeft(true);
    frames(30);
    EXPECT_NEAR(feet().x, -3, 0.06f) << "outward is blocked";
    router->MoveRight(true);
    frames(60);
    EXPECT_GT(feet().x, -1) << "inward is free";
    // The right bound: the box stops at it.
    frames(240);
    // 0.35 is half the width of the player's box, so this is its right side and not its centre.
    EXPECT_LE(feet().x + 0.35f, 10.1f);
    EXPECT_GT(feet().x + 0.35f, 9.8f);
}

TEST_F(PlayerFeelTest, FallingBelowTheLowerBoundKills) {
    auto& bounds = object("Camera").addComponent<TestBounds>();
    bounds.min = {-100, -4};
    groundRight = 2;
    startLevel();
    router->MoveRight(true);
    for (int i = 0; i < 300 && state() == GameState::Playing; ++i) frames(1);
    EXPECT_EQ(state(), GameState::GameOver);
    EXPECT_FALSE(player->isPlaying);
    // The box is 1.1 high, so the feet must be below -4.6. Dying as soon as the feet crossed -4
    // would fail, as the fall covers only about 0.3 units per frame there.
    EXPECT_LT(feet().y + 1.1f, -4 + 0.5f) << "the top of the box passed the bound";
}

TEST_F(PlayerFeelTest, TheUpperBoundStopsTheRise) {
    auto& bounds = object("Camera").addComponent<TestBounds>();
    bounds.max = {100, 2};
    startLevel();
    player->Jump();
    const Rise r = riseUntilApex(0);
    EXPECT_LT(r.height + 1.1f, 2.3f) << "a full jump would take the head to 4.1";
}

TEST_F(PlayerFeelTest, FrozenNothingMovesAndTheAnimatorStops) {
    startLevel();
    // Freezing in mid-jump with a direction held means that speed, gravity and input would each
    // move the player if a frame still applied them.
    player->Jump();
    frames(5);
    router->MoveRight(true);
    player->Forzen(true);
    const eng::Vec2 at = feet();
    frames(30);
    EXPECT_EQ(feet(), at);
    EXPECT_FALSE(player->anim->enabled());
    player->Forzen(false);
    EXPECT_TRUE(player->anim->enabled());
    frames(5);
    EXPECT_NE(feet(), at);
}

TEST_F(PlayerFeelTest, KillZonesKillAndPickupsHearTheEntryOnce) {
    eng::BoxCollider& coin = zone("Untagged", {1, 0}, {1.5f, 1});
    auto& pickup = coin.gameObject().addComponent<TestPickup>();
    zone("KillZone", {4, 0}, {5, 1});
    startLevel();
    router->MoveRight(true);
    for (int i = 0; i < 300 && state() == GameState::Playing; ++i) frames(1);
    // The box overlaps the coin for many frames on its way to the kill zone, so a count of 1 shows
    // that only the entry is reported.
    EXPECT_EQ(pickup.triggered, 1);
    EXPECT_EQ(state(), GameState::GameOver);
}

TEST_F(PlayerFeelTest, WindReplacesGravityWhileThePlayerStaysIn) {
    auto& wind = zone("Untagged", {-1, 0}, {1, 6}).gameObject().addComponent<TestWind>();
    wind.gravity = 3;
    startLevel();
    frames(3);
    EXPECT_TRUE(player->isWiding);
    EXPECT_FLOAT_EQ(player->gravity, 3);
    player->SetForce(0, 1);
    // From a speed of 1 with an upward pull of 3 the feet need about 1.7 s to reach y = 6. Normal
    // gravity then pulls the player back down, so a much longer wait could find it below 6 again.
    frames(120);
    EXPECT_GT(feet().y, 6) << "the wind carries the player up and out";
    EXPECT_FALSE(player->isWiding);
    EXPECT_FLOAT_EQ(player->gravity, player->originalGravity);
}

TEST_F(PlayerFeelTest, TheFinishStopsThePlayerAndTakesItsControl) {
    startLevel();
    router->MoveRight(true);
    frames(20);
    GameManager::Instance()->GameFinish();
    EXPECT_FALSE(player->isPlaying);
    frames(30);
    // Right was never released, so the speed can only be zero because the finish overrides the
    // held direction.
    EXPECT_EQ(player->velocity.x, 0);
}

} // namespace
} // namespace test
