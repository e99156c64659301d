/*
 * Checks when component hooks run and in what order. Recorder components append a line per hook to
 * a shared journal, which a test compares as a whole after stepping frames. The journal is emptied
 * before each test, and often again after setup, so that an expectation covers just the step under
 * test. Two small components call back into the engine from inside a hook, one during destruction
 * and one during creation. Weak references read before and after a frame show when an object is
 * really gone.
 */
#include "CoreTestComponents.h"
#include "support/EngineFixture.h"

#include "platform/scene/Engine.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/TypeBuilder.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace test {
namespace {

// Spawns a template from its destroy hook, as debris from a crate would.
class SpawnOnDestroy : public eng::Component {
    ENG_COMPONENT(SpawnOnDestroy)
    eng::SceneObject* what = nullptr;
    // `what` stays null until a test assigns it after addComponent, so a component nobody
    // configured spawns nothing.
    void onDestroy() override {
        if (what) eng::Engine::current().spawn(*what);
    }
};
void SpawnOnDestroy::describe(eng::TypeBuilder<SpawnOnDestroy>&) {}
ENG_REGISTER_COMPONENT(SpawnOnDestroy)

// Makes a helper component when created, as the player makes its audio sources.
class AddsRecorderOnCreate : public eng::Component {
    ENG_COMPONENT(AddsRecorderOnCreate)
    void onCreate() override { gameObject().addComponent<Recorder>(); }
};
void AddsRecorderOnCreate::describe(eng::TypeBuilder<AddsRecorderOnCreate>&) {}
ENG_REGISTER_COMPONENT(AddsRecorderOnCreate)

class LifecycleTest : public EngineTest {
protected:
    // ElementsAre compares the whole list, so a single leftover line would fail the next test.
    void SetUp() override { journal().clear(); }
    // The object's name becomes the prefix of its journal lines. On an active object the create
    // and enable lines are already written when this returns, which is why many tests clear the
    // journal next.
    Recorder& recorder(const std::string& name, eng::SceneObject* parent = nullptr) {
        return object(name, parent).addComponent<Recorder>();
    }
};

TEST_F(LifecycleTest, FirstFrameComesBeforeTheFirstUpdateOnTheNextFrame) {
    recorder("A");
    EXPECT_THAT(journal(), ElementsAre("A.create", "A.enable"));
    journal().clear();
    // Two frames are needed to see that `first` runs once: the first gives first, update, after,
    // and the second just update, after.
    frames(2);
    EXPECT_THAT(journal(), ElementsAre("A.first", "A.update", "A.after", "A.update", "A.after"));
}

// late1 is created before early, yet early leads each pass, so creation order decides only between
// the two plain recorders. Each pass also finishes for all three objects before the next pass
// begins.
TEST_F(LifecycleTest, ExecutionOrderDecidesEveryPassAndCreationOrderBreaksTies) {
    recorder("late1");
    object("early").addComponent<EarlyRecorder>();
    recorder("late2");
    journal().clear();
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("early.first", "late1.first", "late2.first", "early.update", "late1.update",
                                       "late2.update", "early.after", "late1.after", "late2.after"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    Recorder& a = recorder("A");
    eng::Ref<Recorder> ref(&a);
    eng::Ref<eng::SceneObject> objRef(&a.gameObject());
    frames(1);
    journal().clear();

    // Outside a frame this only marks the object. The references stay valid until the end of the
    // next frame, which is why the test may still use `a` here.
    engine.destroy(a.gameObject());
    EXPECT_TRUE(ref) << "same-frame callers still see a destroyed object";
    EXPECT_TRUE(a.gameObject().isDestroyRequested());
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    // It still ran its frame: destruction happens after the frame's passes.
    EXPECT_THAT(journal(), ElementsAre("A.update", "A.after", "A.disable", "A.destroy"));
}

TEST_F(LifecycleTest, DestroyAfterADelayWaitsScaledTime) {
    Recorder& a = recorder("A");
    eng::Ref<Recorder> ref(&a);
    // Frames last 1/60 s, so 29 of them make about 0.483 s, short of the delay, and 31 make about
    // 0.517 s. The spare frame past 30 keeps rounding from deciding the result.
    engine.destroy(a.gameObject(), 0.5f);
    frames(29);
    EXPECT_TRUE(ref);
    frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildren) {
    eng::SceneObject& parent = object("P");
    Recorder& child = recorder("C", &parent);
    eng::Ref<Recorder> ref(&child);
    engine.destroy(parent);
    frames(1);
    EXPECT_FALSE(ref);
    // Only the parent was passed to destroy, so a count of zero means the child left the scene
    // along with it.
    EXPECT_EQ(engine.activeScene().objects().size(), 0u);
}

TEST_F(LifecycleTest, SpawnRunsCreationAndEnableInsideTheCall) {
    eng::SceneObject& tmpl = engine.templates().create("Coin");
    tmpl.addComponent<Recorder>();
    EXPECT_THAT(journal(), IsEmpty()) << "templates never run hooks";

    eng::SceneObject* copy = engine.spawn(tmpl, {3, 4, 0}, 0);
    ASSERT_NE(copy, nullptr);
    // The copy takes over the template's name, hence the Coin prefix. Its `first` is still
    // outstanding when spawn returns and comes with the next frame.
    EXPECT_THAT(journal(), ElementsAre("Coin.create", "Coin.enable"));
    EXPECT_EQ(copy->transform().position(), eng::Vec3(3, 4, 0));
    journal().clear();
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("Coin.first", "Coin.update", "Coin.after"));
}

TEST_F(LifecycleTest, InactiveCopyIsCreatedInsideItsFirstActivation) {
    Recorder& live = recorder("Player");
    frames(1);
    live.gameObject().setActive(false);
    journal().clear();

    // The source is inactive at this point and the copy inherits that state, so its create hook is
    // held back rather than run in the call.
    eng::SceneObject* copy = engine.spawn(live.gameObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_THAT(journal(), IsEmpty());
    frames(3);
    EXPECT_THAT(journal(), IsEmpty()) << "an inactive copy runs nothing";

    // Both objects are called Player, but the original stays inactive, so the lines below can only
    // come from the copy. It was never created, so create precedes enable here.
    copy->setActive(true);
    EXPECT_THAT(journal(), ElementsAre("Player.create", "Player.enable"));
    journal().clear();
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("Player.first", "Player.update", "Player.after"));
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndReactivationEnablesWithoutRecreating) {
    eng::SceneObject& parent = object("P");
    recorder("C", &parent);
    frames(1);
    journal().clear();
    parent.setActive(false);
    // The child was not switched off itself; it is inactive through its parent. The frame that
    // follows must add no line for it.
    EXPECT_FALSE(parent.transform().child(0)->gameObject().activeInHierarchy());
    frames(1);
    parent.setActive(true);
    EXPECT_THAT(journal(), ElementsAre("C.disable", "C.enable"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesButIsCreated) {
    Recorder& a = recorder("A");
    a.setEnabled(false);
    journal().clear();
    frames(2);
    EXPECT_THAT(journal(), IsEmpty());
    // Creation happened before the journal was cleared, but `first` was held back while the
    // component was disabled, so it comes with the first enabled frame.
    a.setEnabled(true);
    frames(1);
    EXPECT_THAT(journal(), ElementsAre("A.enable", "A.first", "A.update", "A.after"));
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeStartsAtOnceAndIsNotCopied) {
    eng::SceneObject& o = object("O");
    o.addComponent<AddsRecorderOnCreate>();
    // The Recorder is created and enabled while the outer addComponent call is still running its
    // own onCreate.
    EXPECT_THAT(journal(), ElementsAre("O.create", "O.enable"));
    ASSERT_EQ(o.getComponents<Recorder>().size(), 1u);

    eng::SceneObject* copy = engine.spawn(o);
    // The copy made its own in its onCreate; the original's was not copied on top of it.
    EXPECT_EQ(copy->getComponents<Recorder>().size(), 1u);
    EXPECT_EQ(copy->getComponents<AddsRecorderOnCreate>().size(), 1u);
}

TEST_F(LifecycleTest, SpawnIsRefusedWhileTheSceneIsTornDown) {
    eng::SceneObject& tmpl = engine.templates().create("Debris");
    tmpl.addComponent<Recorder>();
    object("Crate").addComponent<SpawnOnDestroy>().what = &tmpl;
    LogRecorder log;
    // Replacing the scene destroys Crate, whose hook then asks for a Debris copy. The recorder
    // above must already exist, because the refusal is logged during this call.
    engine.replaceActiveScene(std::make_unique<eng::Scene>("Next"));
    EXPECT_TRUE(log.contains("'Debris' was not spawned: the scene is being torn down"));
    EXPECT_EQ(engine.activeScene().objects().size(), 0u);
    // The flag has to drop again once the change is over, or later spawns would be refused too.
    EXPECT_FALSE(engine.tearingDown());
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneChange) {
    Recorder& kept = recorder("GameMode");
    Recorder& level = recorder("Level");
    eng::Ref<Recorder> keptRef(&kept), levelRef(&level);
    engine.keepAcrossLoads(kept.gameObject());
    engine.replaceActiveScene(std::make_unique<eng::Scene>("Next"));
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(levelRef);
    journal().clear();
    frames(1);
    // No frame ran before the scene change, so the kept recorder still owed its `first` and runs
    // it in the new scene.
    EXPECT_THAT(journal(), ElementsAre("GameMode.first", "GameMode.update", "GameMode.after"));
    EXPECT_EQ(engine.findObjectOfType<Recorder>(), &kept);
}

TEST_F(LifecycleTest, SearchesSkipInactiveObjectsDisabledComponentsAndTemplates) {
    // Four recorders exist, and three are ruled out for different reasons: this one is a template,
    // B sits on an inactive object and C is disabled itself.
    engine.templates().create("T").addComponent<Recorder>();
    Recorder& a = recorder("A");
    Recorder& b = recorder("B");
    Recorder& c = recorder("C");
    b.gameObject().setActive(false);
    c.setEnabled(false);
    EXPECT_THAT(engine.findObjectsOfType<Recorder>(), ElementsAre(&a));
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledTimeAtFiftyPerSecond) {
    // Hands out Recorder's type info in place of its own, so this local class needs no describe
    // function or registration.
    struct Stepper : eng::Component {
        int steps = 0;
        float dtSeen = 0;
        const eng::TypeInfo& typeInfo() const override { return Recorder::staticType(); }
        void physicsStep() override {
            ++steps;
            // Inside a physics step deltaTime is the fixed 0.02 s, not the 1/60 s of the frame.
            dtSeen = eng::Time::deltaTime();
        }
    };
    Stepper& s = object("S").addComponent<Stepper>();
    // 60 frames make one second, so 50 steps. At scale 0 no time passes and the count stays, and
    // at scale 0.5 the same 60 frames give 25 more, 75 in all.
    frames(60);
    EXPECT_EQ(s.steps, 50);
    EXPECT_FLOAT_EQ(s.dtSeen, 0.02f);
    eng::Time::setTimeScale(0);
    frames(60);
    EXPECT_EQ(s.steps, 50);
    eng::Time::setTimeScale(0.5f);
    frames(60);
    EXPECT_EQ(s.steps, 75);
}

} // namespace
} // namespace test
