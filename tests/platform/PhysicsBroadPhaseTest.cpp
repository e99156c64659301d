// The queries' broad phase over sparse and far-apart shapes: rays that cross empty space, start
// outside everything or run along cell borders; movers that change cells; shapes over many cells.
#include "PhysicsFixture.h"

#include "platform/physics/EdgeCollider.h"

#include <gmock/gmock.h>

using eng::Vec2;

namespace test {
namespace {

class BroadPhaseTest : public PhysicsTest {
protected:
    const eng::LayerMask everything = eng::LayerMask::everything();
    static std::string nameOf(const eng::RaycastHit& h) { return h ? h.object->name() : "none"; }
    eng::SceneObject& edge(const std::string& name, Vec2 a, Vec2 b) {
        auto& o = at(name, {0, 0});
        o.addComponent<eng::EdgeCollider>().setPoints({a, b});
        return o;
    }
};

TEST_F(BroadPhaseTest, RaysFindTheNearestShapeWhereverTheyStartAndHoweverFarTheyGo) {
    box("Far", {300, 0}, {1, 1});
    box("Low", {-7, -7}, {1, 1});
    box("OnBorder", {4, 20}, {1, 1}); // spans x 3.5..4.5, across a cell border
    box("Near", {5, 40}, {1, 1});
    // A slanted edge that starts left of Near but meets the ray at y = 40 only beyond it.
    edge("Slant", {0.5f, 45}, {9, 39});
    box("High", {-200, 500}, {2, 2});

    struct Case {
        const char* name;
        Vec2 origin, dir;
        float distance;
        const char* expect;
        float expectDistance;
    };
    const Case cases[] = {
        {"across hundreds of empty cells", {-100, 0}, {1, 0}, 1000, "Far", 399.5f},
        {"just too short", {-100, 0}, {1, 0}, 399.4f, "none", 0},
        {"from beyond everything, going away", {1000, 0}, {1, 0}, 1000, "none", 0},
        {"from outside the occupied area", {-1000, -7}, {1, 0}, 2000, "Low", 992.5f},
        {"negative coordinates, downward", {-7, 10}, {0, -1}, 100, "Low", 16.5f},
        {"along a cell border", {4, 30}, {0, -1}, 100, "OnBorder", 9.5f},
        {"a nearer shape in a later cell wins", {0, 40}, {1, 0}, 50, "Near", 4.5f},
        {"diagonal through many cells", {-300, 200}, {1, 3}, 1000, "High", Vec2{299.0f / 3, 299}.length()},
        {"straight up from the ground to the sky", {-200, -1000}, {0, 1}, 2000, "High", 1499},
    };
    for (const Case& c : cases) {
        eng::RaycastHit h = world.raycast(c.origin, c.dir, c.distance, everything);
        EXPECT_EQ(nameOf(h), c.expect) << c.name;
        if (h && std::string(c.expect) != "none") {
            EXPECT_NEAR(h.distance, c.expectDistance, 2e-3f) << c.name;
        }
    }
    // Every hit along the ray, each once.
    std::vector<eng::RaycastHit> hits;
    world.raycastAll({0, 40}, {1, 0}, 50, everything, hits);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.object->name());
    EXPECT_THAT(names, testing::ElementsAre("Near", "Slant"));
}

TEST_F(BroadPhaseTest, AMoverIsFoundWhereItIsAndNowhereElse) {
    auto& mover = box("Mover", {0, 0}, {1, 1});
    kinematic(mover.gameObject());
    auto& t = mover.gameObject().transform();
    const Vec2 path[] = {{0.3f, 0}, {1.9f, 0.1f}, {2.2f, 2.2f}, {-3, -3}, {-250, 40}, {5000, -5000}, {0.5f, 0.5f}};
    Vec2 was{0, 0};
    for (Vec2 p : path) {
        t.setPosition({p.x, p.y, 0});
        EXPECT_EQ(nameOf(world.overlapPoint(p, everything)), "Mover") << p.x << "," << p.y;
        EXPECT_EQ(nameOf(world.raycast(p + Vec2{0, 10}, {0, -1}, 20, everything)), "Mover") << p.x << "," << p.y;
        if ((was - p).length() > 2) {
            EXPECT_EQ(nameOf(world.overlapPoint(was, everything)), "none") << was.x;
        }
        was = p;
    }
    // A long flight leaves a trail of emptied cells behind, which the grid sheds on the way.
    auto& post = box("Post", {-10, -50}, {1, 1});
    for (int i = 0; i < 12000; ++i) {
        Vec2 p{float(i) * 2.5f, 100};
        t.setPosition({p.x, p.y, 0});
        if (i % 1000 == 0) {
            EXPECT_EQ(nameOf(world.raycast(p + Vec2{0, 5}, {0, -1}, 10, everything)), "Mover") << i;
        }
    }
    EXPECT_EQ(nameOf(world.raycast({-10, 0}, {0, -1}, 100, everything)), "Post");
    post.gameObject().setActive(false);
    t.setPosition({was.x, was.y, 0});
    // Leaving the world and coming back.
    mover.gameObject().setActive(false);
    EXPECT_EQ(nameOf(world.overlapPoint(was, everything)), "none");
    mover.gameObject().setActive(true);
    EXPECT_EQ(nameOf(world.overlapPoint(was, everything)), "Mover");
}

TEST_F(BroadPhaseTest, AShapeOverManyCellsIsReportedOnceByEveryQuery) {
    edge("Long", {-15, 0}, {15, 0});       // within the ordinary size: over fifteen cells
    box("Wide", {0, -5}, {60, 1});         // longer than the cut-off
    auto& bar = box("Bar", {0, 10}, {80, 1}); // a long mover
    kinematic(bar.gameObject());

    std::vector<eng::RaycastHit> hits;
    EXPECT_EQ(world.overlapBoxAll({0, 0}, {50, 30}, 0, everything, hits), 3);
    hits.clear();
    // A query far larger than the level reads every cell once.
    EXPECT_EQ(world.overlapBoxAll({0, 0}, {1e6f, 1e6f}, 0, everything, hits), 3);
    hits.clear();
    EXPECT_EQ(world.boxcastAll({-40, 0}, {1, 0.5f}, 0, {1, 0}, 80, everything, hits), 1);

    bar.gameObject().transform().setPosition({100, 30, 0});
    EXPECT_EQ(nameOf(world.raycast({130, 40}, {0, -1}, 20, everything)), "Bar");
    EXPECT_EQ(nameOf(world.raycast({0, 20}, {0, -1}, 15, everything)), "none");
}

} // namespace
} // namespace test
