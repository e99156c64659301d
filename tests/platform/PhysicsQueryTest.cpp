/*
 * Checks rays, lines, shape casts, overlaps and bounds against one fixed row of shapes that is
 * rebuilt for each test. A table runs the single-hit queries through one loop, and separate tests
 * cover the calls that return several hits. The remaining tests move, resize, disable or relayer a
 * collider and query again without running a frame, so they hold only if a query sees the scene as
 * it is at that moment. Expected distances follow from the positions and sizes in SetUp, so
 * changing a shape there means recalculating them.
 */
#include "PhysicsFixture.h"

#include "platform/physics/Physics.h"

#include <gmock/gmock.h>

#include <optional>

using eng::Vec2;

namespace test {
namespace {

// A row of shapes along y = 0, each on its own stretch of x.
class QueryTest : public PhysicsTest {
protected:
    // Along y = 0 the shapes cover these stretches of x: Box -1 to 1, Ball 9 to 11, Slope 19 to
    // 21, Block 28 to 32, Zone 39 to 41 and Enemy 49 to 51. Box is 1 high, so its top is at y =
    // 0.5. The gaps let a ray along the row meet one shape at a time.
    void SetUp() override {
        int ground = layer("Ground");
        boxC = &box("Box", {0, 0}, {2, 1}, ground);
        at("Ball", {10, 0}, ground).addComponent<eng::CircleCollider>().setRadius(1);
        // A right triangle whose long side runs along y = x in local space. At y = 0 a ray from
        // the left therefore meets it at x = 20, not at its left corner x = 19, and the normal
        // there points up and left.
        at("Slope", {20, 0}, ground).addComponent<eng::PolygonCollider>().setPoints({{-1, -1}, {1, -1}, {1, 1}});
        // The true marks the path as closed. The cases below expect a point inside this loop to
        // count as a hit, just as inside a filled shape.
        at("Block", {30, 0}, ground).addComponent<eng::ChainCollider>().setPaths({{{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, true}});
        box("Zone", {40, 0}, {2, 2}, layer("Trigger"), true);
        box("Enemy", {50, 0}, {2, 2}, layer("Enemy"));
    }
    // Searches the world's collider list, so it finds an object only through a collider on it and
    // gives null when no name matches.
    eng::SceneObject* named(const std::string& n) {
        for (eng::Collider* c : world.colliders())
            if (c->gameObject().name() == n) return &c->gameObject();
        return nullptr;
    }
    // A miss becomes "none", the same word the table uses, so hits and misses can be compared by
    // one string check.
    static std::string nameOf(const eng::RaycastHit& h) { return h ? h.object->name() : "none"; }
    eng::BoxCollider* boxC = nullptr;
};

void expectNear(Vec2 a, Vec2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

// Selects the world call in the loop below, and with it the meaning of a, b and distance in a
// Case.
enum class Kind { Ray, Line, BoxCast, CircleCast, OverlapPoint, OverlapBox, OverlapCircle };

// Some inputs are fixed in the loop and not stored here: a box cast travels along +x unrotated, a
// circle cast travels along -y, and an overlap box has no rotation. Overlaps and lines leave
// distance at 0 because it is not passed on.
struct Case {
    const char* name;
    Kind kind;
    Vec2 a;          // origin / centre / line start
    Vec2 b;          // direction / line end / box size (x) and radius (size.x)
    float distance;  // cast distance
    std::vector<std::string_view> layers;
    const char* ignore;
    bool hitTriggers;
    const char* expect; // object name or "none"
    float expectDistance;
    // Compared for rays, lines and casts even when it is zero. For a circle overlap a zero value
    // means the normal is not compared.
    Vec2 expectNormal;
    // Left empty when the hit point is not compared.
    std::optional<Vec2> expectPoint;
};

// A ray that starts inside a shape is expected to hit it at distance 0 with a normal opposite to
// its direction, so a zero direction gives a zero normal. From outside the distance runs to the
// first face: from x = -5 to Box at x = -1 is 4, which is why a length of 3.9 misses. With only
// Enemy in the mask, the same ray runs on to x = 49, a distance of 54.
TEST_F(QueryTest, QueryCases) {
    std::vector<std::string_view> all{"Ground", "Trigger", "Enemy"};
    // Cast distances measure the travel of the shape's centre. A box 1 wide stops with its centre
    // at x = -1.5, so from -5 it travels 3.5. A circle of radius 0.5 dropped from y = 5 stops at
    // 1.5 above Ball (3.5) and at 2.5 above Block (2.5). Near misses are close on purpose: the
    // overlap box at y = 1 with height 0.9 reaches down to 0.55, above the top at 0.5, while the
    // one at 0.8 with height 0.8 reaches 0.4.
    const Case cases[] = {
        {"ray hits the box face", Kind::Ray, {-5, 0}, {1, 0}, 10, all, nullptr, true, "Box", 4, {-1, 0}, Vec2{-1, 0}},
        {"ray too short", Kind::Ray, {-5, 0}, {1, 0}, 3.9f, all, nullptr, true, "none", 0, {}, {}},
        {"start inside box", Kind::Ray, {0, 0}, {1, 0}, 5, all, nullptr, true, "Box", 0, {-1, 0}, Vec2{0, 0}},
        {"start inside circle", Kind::Ray, {10, 0.5f}, {0, -1}, 5, all, nullptr, true, "Ball", 0, {0, 1}, Vec2{10, 0.5f}},
        {"start inside polygon", Kind::Ray, {20.5f, -0.5f}, {0, 1}, 5, all, nullptr, true, "Slope", 0, {0, -1}, {}},
        {"start inside chain near its edge", Kind::Ray, {31.9f, 0}, {1, 0}, 5, all, nullptr, true, "Block", 0, {-1, 0}, {}},
        {"start deep inside chain, short ray", Kind::Ray, {30, 0}, {0, -1}, 0.1f, all, nullptr, true, "Block", 0, {0, 1}, {}},
        {"ray onto chain from outside", Kind::Ray, {25, 0}, {1, 0}, 10, all, nullptr, true, "Block", 3, {-1, 0}, Vec2{28, 0}},
        {"ray onto slope", Kind::Ray, {18, 0}, {1, 0}, 10, all, nullptr, true, "Slope", 2, Vec2{-1, 1}.normalized(), Vec2{20, 0}},
        {"zero length inside box", Kind::Ray, {0.5f, 0}, {1, 0}, 0, all, nullptr, true, "Box", 0, {-1, 0}, {}},
        {"zero length in the air", Kind::Ray, {5, 5}, {1, 0}, 0, all, nullptr, true, "none", 0, {}, {}},
        {"zero direction inside box", Kind::Ray, {0.5f, 0}, {0, 0}, 3, all, nullptr, true, "Box", 0, {0, 0}, {}},
        {"mask skips ground and triggers", Kind::Ray, {-5, 0}, {1, 0}, 100, {"Enemy"}, nullptr, true, "Enemy", 54, {-1, 0}, {}},
        {"trigger is hit", Kind::Ray, {35, 0}, {1, 0}, 10, all, nullptr, true, "Zone", 4, {-1, 0}, {}},
        {"trigger skipped on request", Kind::Ray, {35, 0}, {1, 0}, 20, all, nullptr, false, "Enemy", 14, {-1, 0}, {}},
        {"ignore the object the ray starts in", Kind::Ray, {0, 0}, {1, 0}, 20, all, "Box", true, "Ball", 9, {-1, 0}, {}},
        {"line short of the box", Kind::Line, {-5, 0}, {-2, 0}, 0, all, nullptr, true, "none", 0, {}, {}},
        {"line into the box", Kind::Line, {-5, 0}, {0, 0}, 0, all, nullptr, true, "Box", 4, {-1, 0}, {}},
        {"zero-length line inside", Kind::Line, {0, 0}, {0, 0}, 0, all, nullptr, true, "Box", 0, {}, {}},
        {"box cast meets the face", Kind::BoxCast, {-5, 0}, {1, 1}, 10, all, nullptr, true, "Box", 3.5f, {-1, 0}, {}},
        {"box cast over the top", Kind::BoxCast, {-5, 1.01f}, {1, 1}, 10, all, nullptr, true, "none", 0, {}, {}},
        {"box cast starting inside", Kind::BoxCast, {0.5f, 0.5f}, {1, 1}, 10, all, nullptr, true, "Box", 0, {-1, 0}, {}},
        {"circle cast onto the ball", Kind::CircleCast, {10, 5}, {0.5f, 0}, 10, all, nullptr, true, "Ball", 3.5f, {0, 1}, Vec2{10, 1}},
        {"circle cast onto the chain", Kind::CircleCast, {30, 5}, {0.5f, 0}, 10, all, nullptr, true, "Block", 2.5f, {0, 1}, {}},
        {"point in chain", Kind::OverlapPoint, {30, 0}, {}, 0, all, nullptr, true, "Block", 0, {}, Vec2{30, 0}},
        {"point in trigger", Kind::OverlapPoint, {40.5f, 0.5f}, {}, 0, all, nullptr, true, "Zone", 0, {}, {}},
        {"point in the air", Kind::OverlapPoint, {5, 0}, {}, 0, all, nullptr, true, "none", 0, {}, {}},
        {"overlap box clear of the top", Kind::OverlapBox, {0, 1.0f}, {1, 0.9f}, 0, all, nullptr, true, "none", 0, {}, {}},
        {"overlap box into the top", Kind::OverlapBox, {0, 0.8f}, {1, 0.8f}, 0, all, nullptr, true, "Box", 0, {}, Vec2{0, 0.5f}},
        {"overlap circle short", Kind::OverlapCircle, {0, 1.2f}, {0.5f, 0}, 0, all, nullptr, true, "none", 0, {}, {}},
        {"overlap circle reaches", Kind::OverlapCircle, {0, 1.2f}, {0.8f, 0}, 0, all, nullptr, true, "Box", 0, {0, 1}, Vec2{0, 0.5f}},
        {"overlap circle centre inside", Kind::OverlapCircle, {0.2f, 0.1f}, {0.1f, 0}, 0, all, nullptr, true, "Box", 0, {}, Vec2{0.2f, 0.1f}},
    };
    for (const Case& c : cases) {
        // The name is looked up here because the table holds plain strings, while the filter takes
        // the object itself.
        eng::QueryFilter filter{c.ignore ? named(c.ignore) : nullptr, c.hitTriggers};
        eng::LayerMask m;
        // A layer's index is the number of its bit in the mask, so several names are joined by
        // or-ing their bits.
        for (auto l : c.layers) m.value |= 1u << layer(std::string(l).c_str());
        eng::RaycastHit h;
        switch (c.kind) {
        case Kind::Ray: h = world.raycast(c.a, c.b, c.distance, m, filter); break;
        case Kind::Line: h = world.linecast(c.a, c.b, m, filter); break;
        case Kind::BoxCast: h = world.boxcast(c.a, c.b, 0, {1, 0}, c.distance, m, filter); break;
        // The radius travels in b.x, as it does for the circle overlap; b.y is unused by both.
        case Kind::CircleCast: h = world.circlecast(c.a, c.b.x, {0, -1}, c.distance, m, filter); break;
        case Kind::OverlapPoint: h = world.overlapPoint(c.a, m, filter); break;
        case Kind::OverlapBox: h = world.overlapBox(c.a, c.b, 0, m, filter); break;
        case Kind::OverlapCircle: h = world.overlapCircle(c.a, c.b.x, m, filter); break;
        }
        // These checks do not stop the test, so one failing row still lets the others run, and the
        // row's name tells which one it was.
        EXPECT_EQ(nameOf(h), c.expect) << c.name;
        // A miss has no object or collider to read, so the detail checks below must not be reached
        // without a hit.
        if (!h || std::string(c.expect) == "none") continue;
        EXPECT_EQ(h.collider->gameObject().name(), h.object->name()) << c.name;
        EXPECT_NEAR(h.distance, c.expectDistance, 1e-4f) << c.name;
        // Point and box overlaps are left out because the table gives them no normal. A circle
        // overlap takes part only when its row states one, as the row that reaches Box from above
        // does with (0, 1).
        if (c.kind != Kind::OverlapPoint && c.kind != Kind::OverlapBox && !(c.kind == Kind::OverlapCircle && c.expectNormal == Vec2{}))
            expectNear(h.normal, c.expectNormal, std::string(c.name) + " normal");
        if (c.expectPoint) expectNear(h.point, *c.expectPoint, std::string(c.name) + " point");
    }
}

// The first ray crosses the whole row from x = -5, so each distance is the shape's near edge plus
// 5: Ball at 9 gives 14, Slope at 20 gives 25, Block at 28 gives 33. ElementsAre compares order as
// well as content, and so proves the sorting.
TEST_F(QueryTest, AllHitsAreSortedByDistanceAndIncludeTheColliderTheRayStartsIn) {
    std::vector<eng::RaycastHit> hits;
    world.raycastAll({-5, 0}, {1, 0}, 100, eng::LayerMask::everything(), hits);
    std::vector<std::string> names;
    std::vector<float> distances;
    for (auto& h : hits) names.push_back(h.object->name()), distances.push_back(h.distance);
    EXPECT_THAT(names, ::testing::ElementsAre("Box", "Ball", "Slope", "Block", "Zone", "Enemy"));
    EXPECT_THAT(distances, ::testing::ElementsAre(::testing::FloatNear(4, 1e-4f), ::testing::FloatNear(14, 1e-4f),
                                                  ::testing::FloatNear(25, 1e-4f), ::testing::FloatNear(33, 1e-4f),
                                                  ::testing::FloatNear(44, 1e-4f), ::testing::FloatNear(54, 1e-4f)));
    // The fraction is the share of the cast length, here 100, so Box at distance 4 has 0.04.
    for (auto& h : hits) EXPECT_NEAR(h.fraction, h.distance / 100, 1e-5f);

    // The ground-ahead probe starts inside its owner's own box: the owner comes first, at 0.
    auto fromInside = eng::Physics::raycastAll({0.5f, 0}, {1, 0}, 12, eng::LayerMask::everything());
    // From x = 0.5 a length of 12 ends at 12.5, past Ball's edge at 9 but short of Slope, so
    // exactly two hits remain. The size must be asserted before the elements are read.
    ASSERT_EQ(fromInside.size(), 2u);
    EXPECT_EQ(fromInside[0].object->name(), "Box");
    EXPECT_EQ(fromInside[0].distance, 0);
    EXPECT_EQ(fromInside[1].object->name(), "Ball");

    // The line runs backwards from x = 60, so the order is reversed and Enemy comes first. The
    // mask leaves out the Trigger layer, which drops Zone and leaves five of the six shapes.
    auto line = eng::Physics::linecastAll({60, 0}, {-10, 0}, mask({"Ground", "Enemy"}));
    ASSERT_EQ(line.size(), 5u);
    EXPECT_EQ(line.front().object->name(), "Enemy");
    EXPECT_EQ(line.back().object->name(), "Box");

    // The circle covers x from -2 to 10. That includes Box and the near edge of Ball at 9, but not
    // Slope.
    auto around = eng::Physics::overlapCircleAll({4, 0}, 6, eng::LayerMask::everything());
    ASSERT_EQ(around.size(), 2u);
    EXPECT_EQ(around[0].object->name(), "Box");
    EXPECT_EQ(around[1].object->name(), "Ball");
}

// The bounds must match the shape without any margin: a box 1 high centred on y = 0 starts at
// exactly -0.5.
TEST_F(QueryTest, BoundsAreTheExactGeometry) {
    eng::Bounds b = boxC->bounds();
    EXPECT_FLOAT_EQ(b.size().y, 1);
    EXPECT_FLOAT_EQ(b.size().x, 2);
    EXPECT_FLOAT_EQ(b.min.y, -0.5f);
    // Height 0.5 around an offset of -0.25 spans -0.5 to 0, so the bottom stays in place while the
    // top comes down.
    boxC->setSizeAndOffset({1, 0.5f}, {0, -0.25f}); // a slide halves the box
    b = boxC->bounds();
    EXPECT_FLOAT_EQ(b.min.y, -0.5f);
    EXPECT_FLOAT_EQ(b.max.y, 0);
    // A ray now passes over the lowered top.
    EXPECT_FALSE(world.raycast({0, 0.2f}, {0, -1}, 0.19f, eng::LayerMask::everything()));
    // The top is now 0.2 below the start of the ray, so 0.19 stops just short and 0.21 reaches it.
    EXPECT_TRUE(world.raycast({0, 0.2f}, {0, -1}, 0.21f, eng::LayerMask::everything()));

    auto& o = boxC->gameObject();
    // The negative scale must not give a negative size: a width of 1 scaled by -2 still measures
    // 2.
    o.transform().setLocalScale({-2, 1, 1}); // mirrored and doubled
    b = boxC->bounds();
    EXPECT_FLOAT_EQ(b.size().x, 2);
    // A quarter turn swaps the sides, so the height of 0.5 shows up along x and the width of 2
    // along y.
    o.transform().setRotation(90);
    b = boxC->bounds();
    EXPECT_NEAR(b.size().x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.size().y, 2, 1e-5f);
}

// No frame runs anywhere in this test, so a query that relied on positions stored at the last step
// would fail it.
TEST_F(QueryTest, MovesReachTheQueriesInTheSameFrame) {
    auto everything = eng::LayerMask::everything();
    auto& boxObj = boxC->gameObject();
    boxObj.transform().setPosition({0, 5, 0});
    EXPECT_EQ(nameOf(world.raycast({-5, 0}, {1, 0}, 100, everything)), "Ball");
    EXPECT_EQ(nameOf(world.raycast({-5, 5}, {1, 0}, 100, everything)), "Box");

    // A kinematic mover under a moving parent: the child's collider follows the parent at once.
    auto& platform = at("Platform", {0, -10});
    auto& passenger = box("Passenger", {0, -9}, {1, 1});
    kinematic(passenger.gameObject());
    // Setting the parent keeps the world position, so the passenger stays at y = -9 with its top
    // at -8.5. After the platform moves by 3, the ray down from (3, -5) meets that top at 3.5.
    // Read as a local position, -9 would put it at y = -19, beyond the ray's length of 10.
    passenger.gameObject().transform().setParent(&platform.transform());
    platform.transform().translate({3, 0, 0});
    auto hit = world.raycast({3, -5}, {0, -1}, 10, everything);
    EXPECT_EQ(nameOf(hit), "Passenger");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);

    // Size and layer changes count at once too.
    boxC->setSize({4, 1});
    EXPECT_NEAR(world.raycast({-5, 5}, {1, 0}, 100, everything).distance, 3, 1e-4f);
    boxObj.setLayer(layer("Enemy"));
    EXPECT_EQ(nameOf(world.raycast({-5, 5}, {1, 0}, 100, mask({"Ground"}))), "none");
    EXPECT_EQ(nameOf(world.raycast({-5, 5}, {1, 0}, 100, mask({"Enemy"}))), "Box");
}

// The component's enabled flag and the object's active flag each take the collider out of the
// queries, and setting either back restores it without a step.
TEST_F(QueryTest, DisabledAndInactiveCollidersAreNotHit) {
    auto everything = eng::LayerMask::everything();
    boxC->setEnabled(false);
    EXPECT_EQ(nameOf(world.raycast({-5, 0}, {1, 0}, 100, everything)), "Ball");
    boxC->setEnabled(true);
    EXPECT_EQ(nameOf(world.raycast({-5, 0}, {1, 0}, 100, everything)), "Box");
    boxC->gameObject().setActive(false);
    EXPECT_EQ(nameOf(world.overlapPoint({0, 0}, everything)), "none");
    boxC->gameObject().setActive(true);
    EXPECT_EQ(nameOf(world.overlapPoint({0, 0}, everything)), "Box");
}

TEST_F(QueryTest, DebugDrawRecordsTheFramesQueries) {
    std::vector<eng::PhysicsDebugDraw::Line> lines;
    world.debugDraw().colliderLines(world, lines);
    // A lower bound by shape: 4 lines for Box, at least 16 for the circle, 3 for the triangle, 4
    // for the chain, and 4 each for Zone and Enemy.
    EXPECT_GE(lines.size(), 4u + 16 + 3 + 4 + 4 + 4);
    lines.clear();
    world.raycast({-5, 0}, {1, 0}, 10, eng::LayerMask::everything());
    world.debugDraw().queryLines(lines);
    EXPECT_TRUE(lines.empty()) << "nothing is recorded unless asked";
    world.debugDraw().setRecording(true);
    world.raycast({-5, 0}, {1, 0}, 10, eng::LayerMask::everything());
    world.debugDraw().queryLines(lines);
    ASSERT_FALSE(lines.empty());
    // The ray could run on to x = 5, but the recorded line must end at the face it hit, x = -1.
    expectNear(lines[0].b, {-1, 0}, "the ray ends at its hit");
    frames(1);
    lines.clear();
    world.debugDraw().queryLines(lines);
    EXPECT_TRUE(lines.empty()) << "cleared at the end of the frame";
}

} // namespace
} // namespace test
