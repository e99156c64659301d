/*
 * Checks how transforms combine through parents and how spawning copies a tree of objects. The
 * transform tests set local or world values on one object and read the result on another, with
 * numbers small enough to work out by hand. The copy tests build a tree or a template, spawn it,
 * and compare references, settings and enabled state between original and copy. The last test
 * sends messages by name and reads what the receivers stored.
 */
#include "CoreTestComponents.h"
#include "support/EngineFixture.h"

#include "platform/scene/TemplateLibrary.h"

#include <gmock/gmock.h>

namespace test {
namespace {

class TransformTest : public EngineTest {};

// Compares per axis with an absolute tolerance, because composed float transforms are rarely
// exact. A failure is reported at these lines, not at the caller's.
void expectNear(eng::Vec3 actual, eng::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(TransformTest, ChildrenMirrorWithTheirParentsFacing) {
    eng::SceneObject& player = object("Player");
    eng::SceneObject& firePoint = object("FirePoint", &player);
    player.transform().setPosition({10, 5, -1});
    firePoint.transform().setLocalPosition({0.6f, 0.2f, 0});
    expectNear(firePoint.transform().position(), {10.6f, 5.2f, -1});

    // The parent's scale multiplies the child's local offset: 10 + (-1 * 0.6) = 9.4. The height
    // stays at 5.2 since y is not mirrored.
    player.transform().setLocalScale({-1, 1, 1}); // turn to face left
    expectNear(firePoint.transform().position(), {9.4f, 5.2f, -1});
    EXPECT_EQ(firePoint.transform().lossyScale().x, -1);
    // Mirroring is not turning: the axes still point along world x and y.
    EXPECT_NEAR(firePoint.transform().right().x, 1, 1e-6f);
    EXPECT_NEAR(firePoint.transform().up().y, 1, 1e-6f);
}

TEST_F(TransformTest, RotationAndScaleCompose) {
    eng::SceneObject& arm = object("Arm");
    eng::SceneObject& hand = object("Hand", &arm);
    arm.transform().setLocalRotation(90);
    arm.transform().setLocalScale({2, 2, 1});
    hand.transform().setLocalPosition({1, 0, 0});
    // Scale comes first, then rotation: (1, 0) becomes (2, 0), and a quarter turn counterclockwise
    // takes it to (0, 2).
    expectNear(hand.transform().position(), {0, 2, 0});
    EXPECT_FLOAT_EQ(hand.transform().rotation(), 90);
    EXPECT_NEAR(hand.transform().up().x, -1, 1e-6f);

    // Setting a world position has to undo the parent: (3, 4) turned back by 90 degrees is (4,
    // -3), and halved it is the local (2, -1.5).
    hand.transform().setPosition({3, 4, 0});
    expectNear(hand.transform().position(), {3, 4, 0});
    expectNear(arm.transform().inverseTransformPoint({3, 4, 0}), hand.transform().localPosition());
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlaceOrTheLocalOneWhenAsked) {
    eng::SceneObject& rope = object("Rope");
    eng::SceneObject& player = object("Player");
    rope.transform().setPosition({5, 5, 0});
    player.transform().setPosition({6, 4, 0});
    // Without a second argument the world place is kept, so the local one is recomputed: (6, 4) -
    // (5, 5) = (1, -1). Detaching works the same way.
    player.transform().setParent(&rope.transform());
    expectNear(player.transform().position(), {6, 4, 0});
    expectNear(player.transform().localPosition(), {1, -1, 0});
    player.transform().setParent(nullptr);
    expectNear(player.transform().position(), {6, 4, 0});

    player.transform().setParent(&rope.transform(), false);
    expectNear(player.transform().position(), {11, 9, 0}); // the local (6, 4) is now under the rope
    // A parent cannot become its own descendant's child.
    rope.transform().setParent(&player.transform());
    // The refused call changes nothing: rope is still a root.
    EXPECT_EQ(rope.transform().parent(), nullptr);
}

TEST_F(TransformTest, FindWalksChildrenByName) {
    eng::SceneObject& root = object("Root");
    eng::SceneObject& a = object("A", &root);
    eng::SceneObject& b = object("B", &a);
    EXPECT_EQ(root.transform().find("A/B"), &b.transform());
    EXPECT_EQ(root.transform().find("A/C"), nullptr);
    EXPECT_EQ(root.transform().find(""), &root.transform());
}

TEST_F(TransformTest, InactiveParentHidesChildrenFromSearches) {
    eng::SceneObject& root = object("Root");
    eng::SceneObject& child = object("Child", &root);
    child.addComponent<Recorder>();
    root.setActive(false);
    // The child itself was not switched off; the inactive root is enough to hide it. Passing true
    // includes inactive objects.
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root.getComponentInChildren<Recorder>(true), nullptr);
    // The upward search begins at the object itself and finds the component here although the root
    // is inactive.
    EXPECT_EQ(child.getComponentInParent<Recorder>(), child.getComponent<Recorder>());
}

class CopyTest : public EngineTest {};

// Sets one reference of each kind, to an object in the tree, to a component in the tree and to an
// object outside it, since a copy must treat the first two differently from the last.
TEST_F(CopyTest, ReferencesIntoTheCopiedTreeArePointedAtTheCopy) {
    eng::SceneObject& outside = object("Camera");
    eng::SceneObject& player = object("Player");
    eng::SceneObject& gun = object("Gun", &player);
    Recorder& gunRecorder = gun.addComponent<Recorder>();
    Configured& cfg = player.addComponent<Configured>();
    cfg.target = &gun;
    cfg.recorder = &gunRecorder;
    cfg.prefab = &outside;
    cfg.count = 42;
    cfg.path = {{eng::Vec3(1, 2, 0), 0.5f}};
    cfg.pinged = 7; // not a configured field: copies start from the initialiser

    eng::SceneObject* copy = engine.spawn(player, {3, 0, 0}, 0);
    ASSERT_NE(copy, nullptr);
    auto* copyCfg = copy->getComponent<Configured>();
    eng::SceneObject& copyGun = copy->transform().find("Gun")->gameObject();
    EXPECT_NE(&copyGun, &gun);
    // Had the reference been copied as it is, the copy would aim at the original's gun.
    EXPECT_EQ(copyCfg->target.get(), &copyGun);
    EXPECT_EQ(copyCfg->recorder.get(), copyGun.getComponent<Recorder>());
    EXPECT_EQ(copyCfg->prefab.get(), &outside) << "references outside the tree are kept";
    EXPECT_EQ(copyCfg->count, 42);
    ASSERT_EQ(copyCfg->path.size(), 1u);
    EXPECT_EQ(copyCfg->path[0].position, eng::Vec3(1, 2, 0));
    EXPECT_EQ(copyCfg->pinged, 0);
    // The gun was never moved from its parent, so it lands exactly where the copy was spawned.
    EXPECT_EQ(copyGun.transform().position(), eng::Vec3(3, 0, 0));
}

TEST_F(CopyTest, RefsToADestroyedCopyReadEmptyAndTheOriginalIsUntouched) {
    eng::SceneObject& tmpl = engine.templates().create("Bullet");
    tmpl.addComponent<Recorder>();
    eng::SceneObject* a = engine.spawn(tmpl, {0, 0, 0}, 0);
    eng::SceneObject* b = engine.spawn(tmpl, {1, 0, 0}, 0);
    eng::Ref<eng::SceneObject> ra(a), rb(b);
    eng::Ref<Recorder> rc(a->getComponent<Recorder>());
    engine.destroy(*a);
    // Lets a frame pass after destroy before the references are read; nothing is checked about
    // their state in between.
    frames(1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    EXPECT_TRUE(rb);
    EXPECT_NE(tmpl.getComponent<Recorder>(), nullptr);
    // Three recorders were made: one is destroyed and the template's is not counted, which leaves
    // the one on b.
    EXPECT_EQ(engine.findObjectsOfType<Recorder>().size(), 1u);
}

TEST_F(CopyTest, ACopyOfADisabledComponentStaysDisabled) {
    eng::SceneObject& tmpl = engine.templates().create("T");
    tmpl.addComponent<Recorder>().setEnabled(false);
    eng::SceneObject* copy = engine.spawn(tmpl);
    EXPECT_FALSE(copy->getComponent<Recorder>()->enabled());
}

// The return value is the number of receivers: going up from the hand reaches both objects, while
// a plain send to the boss reaches one.
TEST_F(CopyTest, MessagesReachTheObjectAndItsAncestors) {
    eng::SceneObject& boss = object("Boss");
    eng::SceneObject& hand = object("Hand", &boss);
    Configured& bossCfg = boss.addComponent<Configured>();
    Configured& handCfg = hand.addComponent<Configured>();
    EXPECT_EQ(hand.sendMessageUpwards("Ping"), 2);
    EXPECT_EQ(bossCfg.pinged, 1);
    EXPECT_EQ(handCfg.pinged, 1);
    EXPECT_EQ(boss.sendMessage("Set", 2.5f), 1);
    EXPECT_FLOAT_EQ(bossCfg.lastValue, 2.5f);
    EXPECT_EQ(boss.sendMessage("Set", 3), 1) << "an int converts to a float parameter";
    EXPECT_FLOAT_EQ(bossCfg.lastValue, 3.0f);
    // Must exist before the send, so that it sees the message logged when the argument does not
    // fit.
    LogRecorder log;
    EXPECT_EQ(boss.sendMessage("Say", 3), 0) << "a number does not convert to a string";
    EXPECT_TRUE(log.contains("takes string"));
    EXPECT_EQ(boss.sendMessage("Say", "hi"), 1);
    EXPECT_EQ(bossCfg.lastText, "hi");
}

} // namespace
} // namespace test
