/*
 * Checks how rigid bodies move, collide and react to their settings, and how tile grids become
 * colliders. The fixture's floor goes through TileGeometry::build, so bodies and queries meet
 * merged outlines instead of one collider per tile. Collisions are noted by a logging component in
 * a list shared by the whole process, which the fixture empties before each test. Body tests set
 * up objects, advance the world with steps and then read back poses, velocities or query results.
 * The outline tests need no world: they compare vertex counts, signed areas and error texts.
 */
#include "PhysicsFixture.h"

#include "platform/physics/Collision.h"
#include "platform/physics/TileGeometry.h"
#include "platform/scene/TypeBuilder.h"

#include <gmock/gmock.h>

using eng::Vec2;

namespace test {
namespace {

struct Touch {
    std::string other;
    Vec2 normal;
};
// The engine creates the component, so the test has no list of its own to hand it; a
// function-local static gives both sides the same one.
std::vector<Touch>& touches() {
    static std::vector<Touch> t;
    return t;
}

class TouchLog : public eng::Component {
    ENG_COMPONENT(TouchLog)
protected:
    // The collision names the other object, and its normal points from that object towards this
    // one: a grenade landing on flat ground logs "Ground" with a normal of about (0, 1).
    void onCollisionEnter(const eng::Collision& c) override { touches().push_back({c.gameObject().name(), c.normal}); }
};
void TouchLog::describe(eng::TypeBuilder<TouchLog>&) {}
ENG_REGISTER_COMPONENT(TouchLog)

class BodyTest : public PhysicsTest {
protected:
    void SetUp() override { touches().clear(); }
    // A floor of `width` solid tiles, `rows` deep, its top at y = 0, starting at x = 0.
    eng::SceneObject& floor(int width, int rows = 2) {
        eng::TileGeometry tiles;
        eng::TileGeometry::Grid g;
        g.width = width;
        g.height = rows;
        g.origin = {0, 0};
        // Id 1 works as a full solid tile without a setShape call.
        g.cells.assign(size_t(width * rows), 1);
        auto& solid = at("Ground", {0, 0}, layer("Ground"));
        // One-way shapes go on a separate object, and build takes both objects even when, as here,
        // the grid has no one-way tiles.
        auto& through = at("Through", {0, 0}, layer("Platform"));
        auto r = tiles.build(g, solid, through);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(r.ok) << r.error;
        return solid;
    }
};

TEST_F(BodyTest, GrenadeArcsBouncesOnChainGroundAndReportsTheTouch) {
    floor(60);
    auto& g = at("Grenade", {2, 3});
    auto& circle = g.addComponent<eng::CircleCollider>();
    circle.setRadius(0.2f);
    circle.setBounciness(0.5f);
    g.addComponent<TouchLog>();
    auto& rb = g.addComponent<eng::Rigidbody>();
    rb.addForce({250, 400}); // one step of force: (5, 8) units/s at mass 1
    float maxY = 3, firstTouchVy = 0;
    bool bouncedUp = false;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        eng::Vec3 p = g.transform().position();
        maxY = std::max(maxY, p.y);
        // The centre rests one radius, 0.2, above the ground; 0.02 of overlap is tolerated while a
        // contact is being resolved.
        EXPECT_GT(p.y, 0.2f - 0.02f) << "never sinks into the ground, step " << i;
        if (!touches().empty() && firstTouchVy == 0) firstTouchVy = rb.velocity().y;
        // Upward speed counts only after a touch, since the throw itself starts upward.
        if (!touches().empty() && rb.velocity().y > 0.5f) bouncedUp = true;
    }
    EXPECT_GT(maxY, 5.5f) << "thrown upward along an arc";
    ASSERT_FALSE(touches().empty());
    EXPECT_EQ(touches()[0].other, "Ground");
    EXPECT_NEAR(touches()[0].normal.y, 1, 1e-3f) << "the normal points from the ground to the grenade";
    EXPECT_TRUE(bouncedUp);
    EXPECT_GT(g.transform().position().x, 8) << "kept flying forward";
}

TEST_F(BodyTest, CharacterBoxSlidesAlongMergedFloorWithoutSeamHits) {
    floor(40);
    constexpr float skin = 0.015f;
    // The centre is at 0.8 + 0.015 and half the height is 0.8, so the box hovers one skin, 0.015,
    // above the floor.
    auto& ch = box("Player", {1, 0.8f + skin}, {0.8f, 1.6f}, layer("Player"));
    kinematic(ch.gameObject());
    auto ground = mask({"Ground"});
    for (int i = 0; i < 300; ++i) {
        // 300 moves of 0.1 take the centre from x = 1 to 31, across thirty tile borders and still
        // on the 40-tile floor.
        ch.gameObject().transform().translate({0.1f, 0, 0});
        eng::Bounds b = ch.bounds();
        // Rays start one skin inside the box, at y = 0.03 for the lowest, and are one skin longer
        // to make up for it, so they reach 0.1 beyond its side.
        Vec2 bottomRight{b.max.x - skin, b.min.y + skin};
        for (int r = 0; r < 4; ++r) {
            Vec2 o = bottomRight + Vec2{0, (b.size().y - 2 * skin) * float(r) / 3};
            ASSERT_FALSE(world.raycast(o, {1, 0}, 0.1f + skin, ground)) << "seam hit at step " << i << " ray " << r;
        }
        for (int r = 0; r < 4; ++r) {
            Vec2 o{b.min.x + skin + (b.size().x - 2 * skin) * float(r) / 3, b.min.y + skin};
            auto down = world.raycast(o, {0, -1}, 0.1f, ground);
            ASSERT_TRUE(down);
            // The gap under the box plus the inset of the ray start give 0.03. A different
            // distance or a tilted normal would mean that the merged top is not flat.
            EXPECT_NEAR(down.distance, 2 * skin, 1e-4f);
            EXPECT_NEAR(down.normal.y, 1, 1e-6f);
        }
        ASSERT_FALSE(world.boxcast(b.center(), b.size(), 0, {1, 0}, 0.1f, ground)) << "box snagged at step " << i;
        steps(1);
    }
}

TEST_F(BodyTest, ForcesImpulsesAndBodySettings) {
    world.setGravity({0, 0});
    auto& o = at("Crate", {0, 0});
    o.addComponent<eng::BoxCollider>();
    auto& rb = o.addComponent<eng::Rigidbody>();
    rb.setMass(2);
    rb.addForce({50, 0});
    steps(1);
    // 50 * 0.02 / 2 gives 0.5 units/s. The force is used up by that step.
    EXPECT_NEAR(rb.velocity().x, 50 * kStep / 2, 1e-5f) << "a force acts over one step";
    rb.setVelocity({});
    rb.addForce({4, 0}, eng::ForceMode::Impulse);
    // An impulse changes the velocity at once, before a step: 4 / 2 = 2.
    EXPECT_NEAR(rb.velocity().x, 2, 1e-5f);
    steps(1);
    // The first step moved the crate 0.5 * 0.02 and the second 2 * 0.02, 0.05 in all. Each step
    // therefore moves by the velocity it has just updated.
    EXPECT_NEAR(o.transform().position().x, 0.5f * kStep + 2 * kStep, 1e-5f) << "the pose is written back";

    world.setGravity({0, -10});
    rb.setVelocity({});
    rb.setGravityScale(-1);
    steps(5);
    EXPECT_GT(rb.velocity().y, 0) << "negative gravity scale falls upward";
    rb.setBodyType(eng::BodyType::Kinematic);
    rb.setVelocity({});
    float y = o.transform().position().y;
    steps(5);
    EXPECT_FLOAT_EQ(o.transform().position().y, y) << "kinematic bodies ignore gravity";

    rb.setBodyType(eng::BodyType::Dynamic);
    rb.setAngularVelocity(90);
    // Freezing must also stop a spin that is already under way.
    rb.setFreezeRotation(true);
    steps(3);
    EXPECT_EQ(rb.angularVelocity(), 0);

    rb.setSimulated(false);
    // Switching simulation off hides the collider from queries, and switching it on brings it
    // back, in both cases without a step between.
    EXPECT_FALSE(world.overlapPoint({o.transform().position().x, o.transform().position().y}, eng::LayerMask::everything()));
    rb.setSimulated(true);
    EXPECT_TRUE(world.overlapPoint({o.transform().position().x, o.transform().position().y}, eng::LayerMask::everything()));
}

TEST_F(BodyTest, LayerMatrixStopsSolidContacts) {
    floor(10);
    auto& g = at("Debris", {3, 1}, layer("Effect"));
    g.addComponent<eng::CircleCollider>().setRadius(0.2f);
    g.addComponent<eng::Rigidbody>();
    world.ignoreLayerCollision(layer("Effect"), layer("Ground"));
    steps(50);
    // The floor reaches down to y = -2, so a centre below -1 is inside the tiles or past them,
    // which a solid contact would prevent.
    EXPECT_LT(g.transform().position().y, -1) << "falls through ground it ignores";
}

TEST_F(BodyTest, AddingABodyAtRunTimeMakesAStaticColliderMove) {
    auto& corpse = at("Spider", {0, 5});
    corpse.addComponent<eng::BoxCollider>();
    steps(2);
    EXPECT_FLOAT_EQ(corpse.transform().position().y, 5);
    // Until now the collider had no body and stayed put. The new body must take over the collider
    // that was there before it.
    auto& rb = corpse.addComponent<eng::Rigidbody>();
    rb.setGravityScale(2);
    rb.setVelocity({0, 5});
    steps(1);
    EXPECT_GT(corpse.transform().position().y, 5);
    EXPECT_EQ(corpse.getComponent<eng::BoxCollider>()->attachedRigidbody(), &rb);
}

// ---- tile geometry

struct OutlineCase {
    const char* name;
    int width, height;
    std::vector<int> cells;
    // In ascending order, because the test sorts the sizes it finds; the order of the loops is not
    // checked.
    std::vector<size_t> loopSizes; // vertex count of each merged loop
};

TEST(TileGeometryTest, MergesTilesIntoOutlines) {
    eng::TileGeometry tiles;
    // Corners are in tile units from 0 to 1 with y up, listed counter-clockwise.
    tiles.setShape(2, {eng::TileShape::Kind::Solid, {{0, 0}, {1, 0}, {1, 1}}});   // slope up to the right
    tiles.setShape(3, {eng::TileShape::Kind::Solid, {{0, 0}, {1, 0}, {1, 0.5f}}}); // half-height slope
    tiles.setShape(4, {eng::TileShape::Kind::OneWay, {}});
    // Cells are listed row by row from the top. The slope onto a plateau has corners (0,0), (3,0),
    // (3,2), (2,2), (1,1) and (0,1): six, as points along straight runs are dropped. The half
    // slope meets the full tile halfway up its side, which adds a fifth corner at (1, 0.5).
    const OutlineCase cases[] = {
        {"a row of three", 3, 1, {1, 1, 1}, {4}},
        {"a block of two rows", 3, 2, {1, 1, 1, 1, 1, 1}, {4}},
        {"an L shape", 2, 2, {1, 0, 1, 1}, {6}},
        {"slope onto a plateau", 3, 2, {0, 2, 1, 1, 1, 1}, {6}},
        {"half slope against a full tile", 2, 1, {3, 1}, {5}},
        {"a ring with a hole", 3, 3, {1, 1, 1, 1, 0, 1, 1, 1, 1}, {4, 4}},
        {"corner-touching tiles stay apart", 2, 2, {1, 0, 0, 1}, {4, 4}},
        {"one-way tiles are not solid", 3, 1, {4, 4, 4}, {}},
    };
    for (const OutlineCase& c : cases) {
        eng::TileGeometry::Grid g{c.width, c.height, {0, 0}, {1, 1}, c.cells};
        std::string error;
        auto loops = tiles.solidOutlines(g, &error);
        EXPECT_EQ(error, "") << c.name;
        std::vector<size_t> sizes;
        float area = 0;
        for (auto& l : loops) {
            sizes.push_back(l.size());
            for (size_t i = 0; i < l.size(); ++i) {
                Vec2 a = l[i], b = l[(i + 1) % l.size()];
                // The shoelace sum is positive for counter-clockwise loops and negative for
                // clockwise ones. For the ring, 9 for the outside and -1 for the hole give 8, the
                // number of its solid tiles.
                area += 0.5f * (a.x * b.y - a.y * b.x);
            }
        }
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, c.loopSizes) << c.name;
        float expected = 0;
        for (int id : c.cells) expected += id == 1 ? 1.0f : id == 2 ? 0.5f : id == 3 ? 0.25f : 0.0f;
        EXPECT_NEAR(area, expected, 1e-4f) << c.name << ": holes wind the other way";
    }
}

TEST(TileGeometryTest, RejectsBrokenInputNamingTheCell) {
    eng::TileGeometry tiles;
    // Tile 5 has a corner at x = 2, outside the tile, and tile 6 has two points, too few for an
    // area. Neither is reported here; the error comes when a grid uses the tile, so it can name
    // the cell.
    tiles.setShape(5, {eng::TileShape::Kind::Solid, {{0, 0}, {2, 0}, {1, 1}}});
    tiles.setShape(6, {eng::TileShape::Kind::Solid, {{0, 0}, {1, 1}}});
    std::string error;
    EXPECT_TRUE(tiles.solidOutlines({2, 2, {}, {1, 1}, {1, 1, 1}}, &error).empty());
    EXPECT_THAT(error, ::testing::HasSubstr("has 3 cells"));
    EXPECT_TRUE(tiles.solidOutlines({1, 1, {}, {1, 1}, {5}}, &error).empty());
    EXPECT_THAT(error, ::testing::HasSubstr("tile 5 at column 0, row 0"));
    EXPECT_TRUE(tiles.solidOutlines({2, 1, {}, {1, 1}, {1, 6}}, &error).empty());
    EXPECT_THAT(error, ::testing::HasSubstr("tile 6 at column 1"));
    // A cell width of zero is refused too.
    EXPECT_TRUE(tiles.solidOutlines({1, 1, {}, {0, 1}, {1}}, &error).empty());
}

TEST_F(BodyTest, OneWayRunsBecomeBoxesOnTheirOwnObject) {
    eng::TileGeometry tiles;
    tiles.setShape(4, {eng::TileShape::Kind::OneWay, {}});
    // The origin is the top left corner, so the upper row spans y = 1 to 2. Its empty cell splits
    // the one-way tiles into runs of three and two, giving two boxes, while the six solid tiles
    // below merge into one loop.
    eng::TileGeometry::Grid g{6, 2, {0, 2}, {1, 1}, {4, 4, 4, 0, 4, 4, 1, 1, 1, 1, 1, 1}};
    auto& solid = at("Ground", {0, 0});
    auto& through = at("Through", {0, 0});
    through.setTag("Through");
    auto r = tiles.build(g, solid, through);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.solidLoops, 1);
    EXPECT_EQ(r.oneWayShapes, 2);
    auto boxes = through.getComponents<eng::BoxCollider>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FLOAT_EQ(boxes[0]->bounds().size().x, 3);
    auto hit = world.raycast({1.5f, 5}, {0, -1}, 10, eng::LayerMask::everything());
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit.object->compareTag("Through"));
    // From y = 5 down to the top of the one-way row at y = 2 is 3; the solid row would be hit at
    // 4.
    EXPECT_NEAR(hit.distance, 3, 1e-4f);
}

} // namespace
} // namespace test
