// Waypoint platforms: their paths and waits, easing, the passengers they lift, carry and push, the
// trigger helper that starts them, the stop-time freeze and paths they cannot follow.
#include "CharacterFixture.h"
#include "PhysicsStandIns.h"

#include "physics/PlatformController.h"
#include "physics/PlatformControllerTriggerHelper.h"

#include <cmath>
#include <vector>

namespace test {
namespace {

using eng::Vec2;
using eng::Vec3;

class PlatformTest : public CharacterTest {
protected:
    // A 3 x 0.5 platform centred on `at`.
    PlatformController& platform(Vec2 at, std::vector<Vec3> waypoints, float speed, const std::string& name = "Lift") {
        eng::BoxCollider& b = box(name, at, {3, 0.5f}, layer("Platform"));
        auto& p = b.gameObject().addComponent<PlatformController>();
        p.passengerMask = mask({"Player"});
        p.localWaypoints = std::move(waypoints);
        p.speed = speed;
        return p;
    }
    static Vec2 where(const PlatformController& p) { return p.gameObject().transform().position().xy(); }
    static float top(const PlatformController& p) { return p.gameObject().getComponent<eng::BoxCollider>()->bounds().max.y; }

    // The platform's place after each of n frames.
    std::vector<Vec2> track(const PlatformController& p, int n) {
        std::vector<Vec2> out;
        for (int i = 0; i < n; ++i) {
            frames(1);
            out.push_back(where(p));
        }
        return out;
    }
};

// The runs of frames in which the platform stood still: where, and how many frames.
struct Stop {
    Vec2 at;
    int frames;
};
std::vector<Stop> stops(const std::vector<Vec2>& path) {
    std::vector<Stop> out;
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != path[i - 1]) continue;
        if (i >= 2 && path[i - 2] == path[i] && !out.empty()) ++out.back().frames;
        else out.push_back({path[i], 1});
    }
    return out;
}

// ------------------------------------------------------------------ paths

TEST_F(PlatformTest, WaitsAtEveryWaypointIncludingTheTurnAround) {
    PlatformController& p = platform({0, 0}, {{0, 0, 0}, {2, 0, 0}}, 2); // 1 s per leg
    p.waitTime = 1;
    const auto path = track(p, 60 * 7);
    const auto s = stops(path);
    ASSERT_GE(s.size(), 3u);
    // The far end, the start (where it turns around for the second time), the far end again.
    const float ends[] = {2, 0, 2};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(s[size_t(i)].at.x, ends[i], 1e-4f);
        EXPECT_NEAR(s[size_t(i)].frames, 60, 1); // one second
    }
}

struct PathCase {
    const char* name;
    bool cyclic, isLoop;
    std::vector<int> visits; // waypoint indices, in the order they are reached
    bool endsDisabled;
};

class PathTest : public PlatformTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathTest, VisitsWaypointsInOrder) {
    const PathCase& c = GetParam();
    const std::vector<Vec3> points = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    PlatformController& p = platform({0, 0}, points, 4); // half a second per leg
    p.cyclic = c.cyclic;
    p.isLoop = c.isLoop;
    p.waitTime = 0.25f;
    std::vector<Vec2> path{where(p)};
    for (Vec2 at : track(p, 60 * 5)) path.push_back(at);
    std::vector<int> visits;
    for (Vec2 at : path) {
        for (int i = 0; i < 3; ++i)
            if (std::fabs(at.x - points[size_t(i)].x) < 1e-4f && std::fabs(at.y - points[size_t(i)].y) < 1e-4f)
                if (visits.empty() || visits.back() != i) visits.push_back(i);
    }
    visits.resize(std::min(visits.size(), c.visits.size()));
    EXPECT_EQ(visits, c.visits);
    EXPECT_EQ(!p.enabled(), c.endsDisabled);
}

INSTANTIATE_TEST_SUITE_P(PlatformController, PathTest,
                         ::testing::Values(PathCase{"Cyclic", true, true, {0, 1, 2, 0, 1, 2, 0}, false},
                                           PathCase{"TurnsBack", false, true, {0, 1, 2, 1, 0, 1, 2}, false},
                                           PathCase{"StopsAtTheEnd", false, false, {0, 1, 2}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformTest, EasingExponent) {
    PlatformController& p = platform({0, 0}, {{0, 0, 0}, {2, 0, 0}}, 2);
    struct Row {
        float ease, x, eased;
    };
    for (Row r : {Row{0, 0.25f, 0.25f}, Row{0, 0.7f, 0.7f}, Row{1, 0.25f, 0.1f}, Row{1, 0.5f, 0.5f}, Row{1, 0.9f, 0.81f / 0.82f},
                  Row{2, 0.25f, 0.015625f / (0.015625f + 0.421875f)}, Row{1, 0, 0}, Row{1, 1, 1}}) {
        p.easeAmount = r.ease;
        EXPECT_NEAR(p.Ease(r.x), r.eased, 1e-5f) << "ease " << r.ease << " at " << r.x;
    }
    // A quarter of the way in time is a tenth of the way in space, and it starts slowly.
    p.easeAmount = 1;
    const auto path = track(p, 15);
    EXPECT_NEAR(path.back().x, 0.2f, 1e-3f);
    EXPECT_LT(path[0].x, (path[14].x - path[13].x) / 4);
}

TEST_F(PlatformTest, FollowsItsTarget) {
    PlatformController& p = platform({0, 0}, {}, 0);
    auto& target = at("Target", {3, 1});
    p.followTarget = &target;
    frames(1);
    EXPECT_EQ(where(p), (Vec2{3, 1}));
    target.transform().setPosition({4, -1, 0});
    frames(1);
    EXPECT_EQ(where(p), (Vec2{4, -1}));
}

// ------------------------------------------------------------------ passengers

struct RideCase {
    const char* name;
    std::vector<Vec3> waypoints;
    float speed;
};

class RideTest : public PlatformTest, public ::testing::WithParamInterface<RideCase> {};

// A rider standing still on the platform is moved by exactly the platform's displacement each
// frame, and stays standing on it.
TEST_P(RideTest, RiderMovesWithThePlatformAndStaysOnIt) {
    const RideCase& c = GetParam();
    PlatformController& p = platform({0, 0}, c.waypoints, c.speed);
    Controller2D& rider = character({-0.5f, 0.25f});
    for (int i = 0; i < 40; ++i) {
        const Vec2 p0 = where(p), r0 = position(rider);
        frames(1);
        const Vec2 dp = where(p) - p0, dr = position(rider) - r0;
        ASSERT_NE(dp, (Vec2{0, 0}));
        EXPECT_NEAR(dr.x, dp.x, 1e-5f) << "frame " << i;
        EXPECT_NEAR(dr.y, dp.y, 1e-5f) << "frame " << i;
        EXPECT_TRUE(rider.collisions.below) << "frame " << i;
        EXPECT_NEAR(boxMin(rider).y, top(p), 1e-4f) << "frame " << i;
    }
    ASSERT_EQ(p.passengerMovement.size(), 1u);
    EXPECT_TRUE(p.passengerMovement[0].standingOnPlatform);
    EXPECT_TRUE(p.isStanding);
}

INSTANTIATE_TEST_SUITE_P(PlatformController, RideTest,
                         ::testing::Values(RideCase{"Descending", {{0, 0, 0}, {0, -5, 0}}, 3},
                                           RideCase{"Rising", {{0, 0, 0}, {0, 5, 0}}, 3},
                                           RideCase{"Sideways", {{0, 0, 0}, {5, 0, 0}}, 3},
                                           RideCase{"Diagonal", {{0, 0, 0}, {-4, -3, 0}}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A falling rider (as the player moves itself each frame) lands on a sinking platform and rides it.
TEST_F(PlatformTest, FallingRiderKeepsBelowOnADescendingPlatform) {
    PlatformController& p = platform({0, 0}, {{0, 0, 0}, {0, -5, 0}}, 2);
    Controller2D& rider = character({-0.5f, 0.6f});
    auto& w = rider.gameObject().addComponent<Walker>();
    w.velocity = {0, -6, 0};
    frames(10);
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_TRUE(rider.collisions.below) << "frame " << i;
        EXPECT_NEAR(boxMin(rider).y, top(p), 1e-4f) << "frame " << i;
    }
}

// A platform moving sideways into a character pushes it by its displacement less the gap between
// them, and 0.015 down so that a pushed character keeps its ground.
TEST_F(PlatformTest, SidewaysPushIsTheDisplacementLessTheGapAndASkinDown) {
    PlatformController& p = platform({0, 0}, {{0, 0, 0}, {10, 0, 0}}, 3); // 0.05 per frame
    Controller2D& pushed = character({1.52f, -0.2f});                     // 0.02 ahead, in the air
    const Vec2 r0 = position(pushed);
    frames(1);
    ASSERT_EQ(p.passengerMovement.size(), 1u);
    const PassengerMovement& m = p.passengerMovement[0];
    EXPECT_EQ(m.transform.get(), &pushed.gameObject());
    EXPECT_NEAR(m.velocity.x, 0.05f - 0.02f, 1e-5f);
    EXPECT_NEAR(m.velocity.y, -0.015f, 1e-6f);
    EXPECT_FALSE(m.standingOnPlatform);
    EXPECT_TRUE(m.moveBeforePlatform);
    EXPECT_NEAR(position(pushed).x - r0.x, 0.03f, 1e-5f);
    EXPECT_NEAR(position(pushed).y - r0.y, -0.015f, 1e-5f);
    // From then on it is pushed along flush with the platform's face.
    frames(5);
    EXPECT_NEAR(boxMin(pushed).x, p.gameObject().getComponent<eng::BoxCollider>()->bounds().max.x, 1e-4f);
}

TEST_F(PlatformTest, ObjectsWithoutAControllerAreNotPassengers) {
    PlatformController& p = platform({0, 0}, {{0, 0, 0}, {0, 3, 0}}, 3);
    p.moveWhenPlayer = true;
    box("Crate", {0, 0.75f}, {1, 1}, layer("Player"));
    frames(10);
    EXPECT_TRUE(p.passengerMovement.empty());
    EXPECT_FALSE(p.isStanding);
    EXPECT_EQ(where(p), (Vec2{0, 0}));
}

TEST_F(PlatformTest, MoveWhenPlayerWaitsForAPassengerThenCatchesUp) {
    PlatformController& p = platform({0, 0}, {{0, 0, 0}, {5, 0, 0}}, 3);
    p.moveWhenPlayer = true;
    frames(30);
    EXPECT_EQ(where(p), (Vec2{0, 0}));
    character({-0.5f, 0.25f});
    frames(1);
    // The path went on meanwhile: the platform jumps to where it would be.
    EXPECT_NEAR(where(p).x, 31 * 3.0f / 60, 1e-3f);
}

// ------------------------------------------------------------------ trigger helper

class TriggerHelperTest : public PlatformTest {
protected:
    PlatformController* lift = nullptr;
    PlatformControllerTriggerHelper* helper = nullptr;
    Controller2D* player = nullptr;

    void SetUp() override {
        lift = &platform({0, 0}, {{0, 0, 0}, {20, 0, 0}}, 3);
        auto& zone = object("RideZone", &lift->gameObject());
        zone.setLayer(layer("Platform"));
        auto& trigger = zone.addComponent<eng::BoxCollider>();
        trigger.setSizeAndOffset({3, 4}, {0, 0});
        trigger.setTrigger(true);
        helper = &zone.addComponent<PlatformControllerTriggerHelper>();
        block({{-30, -3}, {30, -2}}); // ground below the platform
    }
    void spawnPlayer(Vec2 min) {
        player = &character(min, {1, 1}, "Player", "Player");
        player->gameObject().setTag("Player");
        kinematic(player->gameObject());
        player->gameObject().addComponent<Walker>().velocity = {0, -3, 0};
    }
    void movePlayerTo(Vec2 min) { player->gameObject().transform().setPosition({min.x + 0.5f, min.y + 0.5f, 0}); }
};

TEST_F(TriggerHelperTest, StaysWithoutThePlayer) {
    spawnPlayer({10, -2});
    frames(30);
    EXPECT_EQ(where(*lift), (Vec2{0, 0}));
    EXPECT_FALSE(lift->allowMoving);
}

TEST_F(TriggerHelperTest, StaysWhileThePlayerIsInsideButBelowItsOrigin) {
    spawnPlayer({-0.5f, -2}); // standing on the ground under the platform, inside the zone
    frames(30);
    EXPECT_TRUE(helper->isDetectPlayer);
    EXPECT_TRUE(player->collisions.below);
    EXPECT_EQ(where(*lift), (Vec2{0, 0}));
}

TEST_F(TriggerHelperTest, MovesOnlyWhileThePlayerRidesIt) {
    spawnPlayer({-0.5f, 0.3f});
    frames(10);
    EXPECT_TRUE(helper->isDetectPlayer);
    const float x1 = where(*lift).x;
    EXPECT_GT(x1, 0);
    frames(10);
    EXPECT_GT(where(*lift).x, x1);

    movePlayerTo({-20, -2}); // off it, out of the zone
    frames(3);
    const float x2 = where(*lift).x;
    frames(20);
    EXPECT_FALSE(helper->isDetectPlayer);
    EXPECT_EQ(where(*lift).x, x2);
    EXPECT_FALSE(lift->allowMoving);
}

TEST_F(TriggerHelperTest, WithoutNeedKeepContactKeepsMovingOnceStarted) {
    helper->needKeepContact = false;
    spawnPlayer({10, -2});
    frames(20);
    EXPECT_EQ(where(*lift), (Vec2{0, 0})) << "not started before the first ride";
    movePlayerTo({-0.5f, 0.3f});
    frames(10);
    movePlayerTo({-20, -2});
    frames(3);
    const float x = where(*lift).x;
    frames(20);
    EXPECT_GT(where(*lift).x, x);
    EXPECT_TRUE(lift->allowMoving);
}

// ------------------------------------------------------------------ stop time and faults

TEST_F(PlatformTest, StopTimeFreezesAndResumes) {
    PlatformController& p = platform({0, 0}, {{0, 0, 0}, {5, 0, 0}}, 3);
    frames(5);
    p.IOnStopMovingOn();
    const Vec2 frozen = where(p);
    frames(20);
    EXPECT_EQ(where(p), frozen);
    p.IOnStopMovingOff();
    frames(1);
    EXPECT_GT(where(p).x, frozen.x);
}

struct BadPath {
    const char* name;
    std::vector<Vec3> waypoints;
};

class BadPathTest : public PlatformTest, public ::testing::WithParamInterface<BadPath> {};

// Fewer than two waypoints, or two at the same place next to each other, give no path: the platform
// stays where it is and says so once, by name.
TEST_P(BadPathTest, StaysAndWarnsOnce) {
    LogRecorder log;
    PlatformController& p = platform({1, 1}, GetParam().waypoints, 3, "BrokenLift");
    frames(60);
    EXPECT_EQ(where(p), (Vec2{1, 1}));
    int lines = 0;
    for (auto& l : log.lines) lines += l.find("BrokenLift") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

INSTANTIATE_TEST_SUITE_P(PlatformController, BadPathTest,
                         ::testing::Values(BadPath{"NoWaypoints", {}}, BadPath{"OneWaypoint", {{0, 0, 0}}},
                                           BadPath{"SamePlaceTwice", {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace test
