/*
 * Checks which collider pairs report trigger contacts, and when enter, stay and exit arrive.
 * Objects are moved through their transforms, a step lets the world compare overlaps, and a
 * ContactLog on each object writes what it hears into one shared list. Tests read the list with
 * take, which also empties it, so an expectation covers only the callbacks since the previous
 * read. Switching a collider or object off is different: its exit is expected without a further
 * step.
 */
#include "PhysicsFixture.h"

#include "platform/physics/Collision.h"
#include "platform/scene/TypeBuilder.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace test {
namespace {

// One list serves all the log components and the fixture. It outlives a single test, which is why
// SetUp clears it.
std::vector<std::string>& contacts() {
    static std::vector<std::string> j;
    return j;
}

// Writes "self.kind:other" for every contact callback it hears.
class ContactLog : public eng::Component {
    ENG_COMPONENT(ContactLog)
protected:
    void onTriggerEnter(eng::Collider& o) override { log("enter", o); }
    void onTriggerStay(eng::Collider& o) override { log("stay", o); }
    void onTriggerExit(eng::Collider& o) override { log("exit", o); }
    // The name before the dot is the listener, and the one after the colon is the other side, so
    // one contact heard by both gives two entries.
    void log(const char* kind, eng::Collider& o) {
        contacts().push_back(gameObject().name() + "." + kind + ":" + o.gameObject().name());
    }
};
void ContactLog::describe(eng::TypeBuilder<ContactLog>&) {}
ENG_REGISTER_COMPONENT(ContactLog)

class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override { contacts().clear(); }
    // Without body the object has only a collider and counts as static; with it, a kinematic
    // Rigidbody is added.
    eng::BoxCollider& logged(const std::string& name, eng::Vec2 p, eng::Vec2 size, bool trigger, bool body) {
        auto& c = box(name, p, size, 0, trigger);
        c.gameObject().addComponent<ContactLog>();
        if (body) kinematic(c.gameObject());
        return c;
    }
    // Hands over the entries and leaves the shared list empty in one go.
    std::vector<std::string> take() { return std::exchange(contacts(), {}); }
    void move(eng::Collider& c, float dx) { c.gameObject().transform().translate({dx, 0, 0}); }
};

// The step that first sees the overlap reports only enter, and each later step in contact reports
// one stay per side. The second move puts the player at x = 1.2 with its left edge at 0.7, clear
// of the coin's edge at 0.5, so the next step reports exit.
TEST_F(TriggerTest, KinematicMoverCrossingAStaticTrigger) {
    logged("Coin", {0, 0}, {1, 1}, true, false);
    auto& player = logged("Player", {-3, 0}, {1, 1}, false, true);
    steps(1);
    EXPECT_THAT(take(), IsEmpty());
    move(player, 2.2f); // overlaps from x = -0.3
    steps(1);
    EXPECT_THAT(take(), ElementsAre("Coin.enter:Player", "Player.enter:Coin"));
    steps(2);
    EXPECT_THAT(take(), ElementsAre("Coin.stay:Player", "Player.stay:Coin", "Coin.stay:Player", "Player.stay:Coin"));
    move(player, 2.0f);
    steps(1);
    EXPECT_THAT(take(), ElementsAre("Coin.exit:Player", "Player.exit:Coin"));
    steps(1);
    EXPECT_THAT(take(), IsEmpty());
}

// A pair counts when at least one side is a trigger and at least one side has a body. The boxes
// are 1 wide and 0.5 apart, so they overlap in each row and only the flags decide.
TEST_F(TriggerTest, WhichPairsCount) {
    struct Case {
        const char* name;
        bool aTrigger, aBody, bTrigger, bBody;
        bool counts;
    };
    const Case cases[] = {
        {"static trigger, static box", true, false, false, false, false},
        {"static trigger, kinematic box", true, false, false, true, true},
        {"kinematic trigger, static box", true, true, false, false, true},
        {"two kinematic triggers", true, true, true, true, true},
        {"two kinematic solids", false, true, false, true, false},
        {"two static triggers", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        contacts().clear();
        auto& a = logged("A", {100, 0}, {1, 1}, c.aTrigger, c.aBody);
        auto& b = logged("B", {100.5f, 0}, {1, 1}, c.bTrigger, c.bBody);
        steps(1);
        // Two entries mean one enter for each side.
        EXPECT_EQ(take().size(), c.counts ? 2u : 0u) << c.name;
        engine.destroy(a.gameObject());
        engine.destroy(b.gameObject());
        frames(1, 0); // let the destroys happen without a step
        // Removing a touching pair can log exits, which must not be counted in the next row.
        contacts().clear();
    }
}

// The centres start 4 apart and close by 1 per step, and the shapes overlap below 0.1 + 0.5 = 0.6.
// The distance is 1 after the third step, 0 after the fourth and 1 again after the fifth, so each
// side should hear exactly one enter and one exit.
TEST_F(TriggerTest, MoversCrossingEachOther) {
    auto& bullet = logged("Bullet", {-2, 0}, {0.2f, 0.2f}, true, true);
    auto& enemy = logged("Enemy", {2, 0}, {1, 1}, false, true);
    std::vector<std::string> all;
    for (int i = 0; i < 6; ++i) {
        move(bullet, 0.5f);
        move(enemy, -0.5f);
        steps(1);
        for (auto& s : take()) all.push_back(s);
    }
    // They meet on the 2nd step (gap 0.6 - 0.5 closing per side), overlap, then part after the 4th.
    EXPECT_EQ(std::count(all.begin(), all.end(), "Bullet.enter:Enemy"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Enemy.enter:Bullet"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Bullet.exit:Enemy"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Enemy.exit:Bullet"), 1);
}

// Each pass builds the same touching pair and ends the contact in another way. Player hangs under
// Parent so that the last way can switch it off from above.
TEST_F(TriggerTest, DisablingDeactivatingOrDestroyingEndsTheContact) {
    enum class How { DisableCollider, DeactivateObject, DestroyObject, DeactivateParent };
    for (How how : {How::DisableCollider, How::DeactivateObject, How::DestroyObject, How::DeactivateParent}) {
        contacts().clear();
        auto& zone = logged("Zone", {200, 0}, {2, 2}, true, false);
        auto& parent = at("Parent", {200, 0});
        auto& player = logged("Player", {200, 0}, {1, 1}, false, true);
        player.gameObject().transform().setParent(&parent.transform());
        steps(1);
        ASSERT_EQ(take().size(), 2u);
        switch (how) {
        case How::DisableCollider: player.setEnabled(false); break;
        case How::DeactivateObject: player.gameObject().setActive(false); break;
        // Destruction waits for a frame, so a frame of zero time carries it out without a physics
        // step. The other ways act inside the call itself.
        case How::DestroyObject: engine.destroy(player.gameObject()); frames(1, 0); break;
        case How::DeactivateParent: parent.setActive(false); break;
        }
        // The exit comes at once, to both sides, and nothing more follows.
        EXPECT_THAT(take(), ElementsAre("Zone.exit:Player", "Player.exit:Zone")) << int(how);
        steps(2);
        EXPECT_THAT(take(), IsEmpty()) << int(how);
        // Only this way leaves the player ready to return. The contact then starts over with
        // enter, not stay.
        if (how == How::DisableCollider) {
            player.setEnabled(true);
            steps(1);
            EXPECT_THAT(take(), ElementsAre("Zone.enter:Player", "Player.enter:Zone"));
        }
        engine.destroy(zone.gameObject());
        // Player is a child of this object and goes with it, so the next pass starts without
        // leftovers at the same spot.
        engine.destroy(parent);
        frames(1, 0);
    }
}

// Only the log component is disabled. The collider still takes part, so the zone keeps hearing
// enter and stay.
TEST_F(TriggerTest, DisabledComponentsHearNothingWhileTheOtherSideDoes) {
    logged("Zone", {0, 0}, {2, 2}, true, false);
    auto& player = logged("Player", {0, 0}, {1, 1}, false, true);
    player.gameObject().getComponent<ContactLog>()->setEnabled(false);
    steps(2);
    EXPECT_THAT(take(), ElementsAre("Zone.enter:Player", "Zone.stay:Player"));
}

// The two overlap throughout, so the layer matrix alone decides. Passing false lifts the ban, and
// the next step reports a fresh enter. The last check names the layers in reverse order, since the
// setting holds both ways.
TEST_F(TriggerTest, LayerMatrixFiltersTriggerContacts) {
    auto& zone = logged("Zone", {0, 0}, {2, 2}, true, false);
    auto& player = logged("Player", {0, 0}, {1, 1}, false, true);
    zone.gameObject().setLayer(layer("Water"));
    player.gameObject().setLayer(layer("Player"));
    world.ignoreLayerCollision(layer("Water"), layer("Player"));
    steps(2);
    EXPECT_THAT(take(), IsEmpty());
    world.ignoreLayerCollision(layer("Water"), layer("Player"), false);
    steps(1);
    EXPECT_THAT(take(), ElementsAre("Zone.enter:Player", "Player.enter:Zone"));
    EXPECT_TRUE(world.layersCollide(layer("Player"), layer("Water")));
}

} // namespace
} // namespace test
