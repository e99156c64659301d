/*
 * Checks the tween system by running engine frames of fixed length and comparing the animated
 * values with hand-worked ones. The fixture registers its own system with the engine, the helpers
 * in eng::tweens start tweens, and run advances them. Most tests use linear easing, so that after
 * n frames of 0.1 s a value has covered n tenths of a one-second tween. The last test needs no
 * engine and checks the easing curves directly.
 */
#include "platform/scene/Time.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace test {
namespace {

class TweenTest : public EngineTest {
protected:
    static constexpr float kStep = 0.1f;
    // The engine gets the address of a member of this class, so the destructor has to take it out
    // again: the member is destroyed before the engine in the base class.
    TweenTest() { engine.addSystem(&system); }
    ~TweenTest() override { engine.removeSystem(&system); }
    void run(int n, float dt = kStep) { frames(n, dt); }

    eng::TweenSystem system;
};

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroWhileUnscaledOnesGoOn) {
    eng::SceneObject& a = object("Scaled");
    eng::SceneObject& b = object("Unscaled");
    eng::tweens::moveLocal(a.transform(), {10, 0, 0}, 1).ease(eng::Ease::Linear);
    eng::tweens::moveLocal(b.transform(), {10, 0, 0}, 1).ease(eng::Ease::Linear).unscaled();
    run(3);
    EXPECT_NEAR(a.transform().localPosition().x, 3, 1e-4f);
    // Three frames have run, so both stand at 3. The next four move just the unscaled one, to 7;
    // three more with time running again bring them to 6 and 10.
    eng::Time::setTimeScale(0);
    run(4);
    EXPECT_NEAR(a.transform().localPosition().x, 3, 1e-4f);
    EXPECT_NEAR(b.transform().localPosition().x, 7, 1e-4f);
    // Time scale is global state, so it must not stay at 0.
    eng::Time::setTimeScale(1);
    run(3);
    EXPECT_NEAR(a.transform().localPosition().x, 6, 1e-4f);
    EXPECT_NEAR(b.transform().localPosition().x, 10, 1e-4f);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    eng::SceneObject& a = object("A");
    eng::SceneObject& b = object("B");
    eng::tweens::moveLocal(a.transform(), {10, 0, 0}, 1).ease(eng::Ease::Linear);
    eng::tweens::scale(a.transform(), 2, 1).ease(eng::Ease::Linear);
    eng::tweens::moveLocal(b.transform(), {10, 0, 0}, 1).ease(eng::Ease::Linear);
    run(2);
    // The tweens were started on the transform but are found by its object, and the return value
    // is how many were stopped.
    EXPECT_EQ(system.kill(&a), 2);
    run(3);
    EXPECT_NEAR(a.transform().localPosition().x, 2, 1e-4f);
    // A fifth of the way from scale 1 to 2 when it was killed: 1 + 0.2 = 1.2.
    EXPECT_NEAR(a.transform().localScale().x, 1.2f, 1e-4f);
    EXPECT_NEAR(b.transform().localPosition().x, 5, 1e-4f);
    EXPECT_EQ(system.activeCount(&a), 0);
    EXPECT_EQ(system.activeCount(&b), 1);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBack) {
    eng::SceneObject& a = object("A");
    int completed = 0;
    eng::Tween t = eng::tweens::moveLocal(a.transform(), {10, 0, 0}, 1).onComplete([&] { ++completed; });
    run(1);
    t.kill(true);
    EXPECT_FALSE(t.isActive());
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 10);
    EXPECT_EQ(completed, 1);
    // A second kill of a finished tween must do nothing, or the callback would run twice.
    t.kill(true);
    run(5);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EndlessIncrementalRotationKeepsTurningWithoutGrowing) {
    eng::SceneObject& spinner = object("Spinner");
    spinner.transform().setLocalRotation(0);
    // A full turn every 2 s, linear, forever (the loading spinner).
    eng::Tween t = eng::tweens::rotateBy(spinner.transform(), 360, 2).ease(eng::Ease::Linear).loops(-1, eng::LoopType::Incremental);
    // Five frames are 0.5 s, a quarter of the 2 s turn, hence 90 degrees.
    run(5);
    EXPECT_NEAR(spinner.transform().localRotation(), 90, 1e-3f);
    // 600 frames are 60 s or 30 whole turns, so the direction is again 90. Left to grow, the angle
    // would be 30 * 360 + 90 = 10890 and lose float precision over time.
    run(600); // a minute of turning
    EXPECT_TRUE(t.isActive());
    EXPECT_GE(t.completedLoops(), 30);
    float r = spinner.transform().localRotation();
    EXPECT_LT(std::fabs(r), 720.0f) << "the angle is folded back into a full turn";
    // fmod keeps the sign of its input, so 720 is added first to make the angle positive.
    EXPECT_NEAR(std::fmod(r + 720.0f, 360.0f), 90, 1e-2f);
    system.kill(&spinner);
    run(5);
    EXPECT_FLOAT_EQ(spinner.transform().localRotation(), r);
}

TEST_F(TweenTest, LoopKinds) {
    struct Case {
        const char* name;
        eng::LoopType type;
        int loops;
        int frameCount;
        float expected;
        bool active;
    };
    // 0 -> 1 in 1 s, linear, sampled with 0.1 s frames.
    const Case cases[] = {
        {"restart mid second loop", eng::LoopType::Restart, 3, 13, 0.3f, true},
        {"yoyo going back", eng::LoopType::Yoyo, 2, 13, 0.7f, true},
        {"yoyo ends at the start", eng::LoopType::Yoyo, 2, 25, 0.0f, false},
        {"yoyo odd count ends at the end", eng::LoopType::Yoyo, 3, 35, 1.0f, false},
        {"incremental keeps adding", eng::LoopType::Incremental, 3, 25, 2.5f, true},
        {"incremental ends at three", eng::LoopType::Incremental, 3, 40, 3.0f, false},
        {"restart ends at the end", eng::LoopType::Restart, 2, 30, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float value = 0;
        int completed = 0;
        // With no target object the tween works purely through the two lambdas, which refer to
        // value in this loop pass.
        eng::Tween t = eng::tweens::to(nullptr, [&] { return value; }, [&](float v) { value = v; }, 1, 1)
                           .ease(eng::Ease::Linear)
                           .loops(c.loops, c.type)
                           .onComplete([&] { ++completed; });
        run(c.frameCount);
        EXPECT_NEAR(value, c.expected, 1e-4f);
        EXPECT_EQ(t.isActive(), c.active);
        EXPECT_EQ(completed, c.active ? 0 : 1);
        // Needed for the cases still active: the system outlives this loop pass, and a later frame
        // would write through references to variables that no longer exist.
        t.kill();
    }
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItStarts) {
    float value = 0;
    eng::tweens::to(nullptr, [&] { return value; }, [&](float v) { value = v; }, 10, 1).ease(eng::Ease::Linear).delay(0.5f);
    run(3);
    EXPECT_FLOAT_EQ(value, 0);
    value = 5; // changed during the delay: the tween goes on from here
    run(2);    // 0.5 s delay over exactly
    EXPECT_FLOAT_EQ(value, 5);
    // Halfway from the 5 read at the start to the end value 10 is 7.5. Had the start been read at
    // creation, it would be 5.
    run(5);
    EXPECT_NEAR(value, 7.5f, 1e-4f);
}

TEST_F(TweenTest, RelativeAndRotateTheShortWay) {
    eng::SceneObject& o = object("O");
    o.transform().setLocalPosition({1, 1, 0});
    // The end is the start plus the given offset: (1, 1) + (2, 0) = (3, 1). It keeps the default
    // easing, so its position is checked only at the end.
    eng::tweens::moveLocal(o.transform(), {2, 0, 0}, 1).relative();
    o.transform().setLocalRotation(350);
    // From 350 to 10 the short way is +20, not -340, so the angle passes 360 halfway and ends at
    // 370 without being wrapped.
    eng::tweens::rotate(o.transform(), 10, 1).ease(eng::Ease::Linear);
    run(5);
    EXPECT_NEAR(o.transform().localRotation(), 360, 1e-3f);
    run(5);
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 3);
    EXPECT_FLOAT_EQ(o.transform().localPosition().y, 1);
    EXPECT_NEAR(o.transform().localRotation(), 370, 1e-3f);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenWithoutCallback) {
    eng::SceneObject& o = object("Doomed");
    bool called = false;
    eng::Tween t = eng::tweens::moveLocal(o.transform(), {5, 0, 0}, 1).onComplete([&] { called = true; });
    run(1);
    engine.destroy(o);
    // Runs well past the tween's one second, so a callback that was merely late would show up too.
    run(20);
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(called);
    EXPECT_EQ(system.activeCount(), 0);
}

TEST_F(TweenTest, CallbackMayStartTheNextTweenOnTheSameTarget) {
    eng::SceneObject& o = object("Chain");
    // The callback adds a tween while the system is still handling the finished one, so the system
    // must allow its list to change at that point.
    eng::tweens::moveLocal(o.transform(), {1, 0, 0}, 0.2f).ease(eng::Ease::Linear).onComplete([&] {
        eng::tweens::moveLocal(o.transform(), {1, 1, 0}, 0.2f).ease(eng::Ease::Linear);
    });
    run(2);
    EXPECT_FLOAT_EQ(o.transform().localPosition().x, 1);
    run(2);
    EXPECT_NEAR(o.transform().localPosition().y, 1, 1e-5f);
}

// A duration of 0 leaves no time to divide by, so the end value is set outright. It still waits
// for a frame: nothing changes at creation.
TEST_F(TweenTest, ZeroDurationSetsTheEndOnTheNextFrame) {
    float value = 0;
    int completed = 0;
    eng::tweens::to(nullptr, [&] { return value; }, [&](float v) { value = v; }, 4, 0).onComplete([&] { ++completed; });
    EXPECT_FLOAT_EQ(value, 0);
    run(1);
    EXPECT_FLOAT_EQ(value, 4);
    EXPECT_EQ(completed, 1);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, which relies on its values being consecutive with Linear first and
    // SmoothStep last; a curve added after SmoothStep would not be tested.
    for (int e = int(eng::Ease::Linear); e <= int(eng::Ease::SmoothStep); ++e) {
        auto ease = eng::Ease(e);
        SCOPED_TRACE(eng::easeName(ease));
        EXPECT_NEAR(eng::evaluateEase(ease, 0), 0, 1e-5f);
        EXPECT_NEAR(eng::evaluateEase(ease, 1), 1, 1e-5f);
        // A step close to each end shows that the curve runs into 0 and 1 instead of jumping
        // there.
        EXPECT_NEAR(eng::evaluateEase(ease, 1e-4f), 0, 0.02f);
        EXPECT_NEAR(eng::evaluateEase(ease, 1 - 1e-4f), 1, 0.02f);
        EXPECT_EQ(eng::easeFromName(eng::easeName(ease)), ease);
    }
    // Worked by hand: OutQuad gives 1 - 0.5 * 0.5 = 0.75, and SmoothStep, 3t² - 2t³, gives 0.1875
    // - 0.03125 = 0.15625 at 0.25.
    EXPECT_FLOAT_EQ(eng::evaluateEase(eng::Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(eng::evaluateEase(eng::Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(eng::evaluateEase(eng::Ease::SmoothStep, 0.25f), 0.15625f);
    EXPECT_FALSE(eng::easeFromName("Wobbly"));
}

} // namespace
} // namespace test
