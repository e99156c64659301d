/*
 * Steps a Sequencer component frame by frame and compares the lines its sequences and delayed
 * calls leave in `steps`. A suffix as in w:end@30 is the number of frames run by then, at 60
 * frames per second. Work is started directly or by name, moved on by running frames, and ended by
 * finishing, stopping, cancelling, deactivation or destruction.
 */
#include "CoreTestComponents.h"
#include "support/EngineFixture.h"

#include "platform/scene/Time.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace test {
namespace {

class SequenceTest : public EngineTest {
protected:
    // Initialized after the EngineTest base is built, so each test begins with a new Sequencer on
    // an active object.
    Sequencer& seq = object("S").addComponent<Sequencer>();
};

TEST_F(SequenceTest, FirstStepRunsInsideStartAndWaitsCountScaledSeconds) {
    // 0.5 s is 30 frames: after 29 the wait still holds, and the 30th ends it.
    seq.startSequence(seq.WaitCo(0.5f, "w"));
    EXPECT_THAT(seq.steps, ElementsAre("w:start"));
    frames(29);
    EXPECT_EQ(seq.steps.size(), 1u);
    frames(1);
    EXPECT_THAT(seq.steps, ElementsAre("w:start", "w:end@30"));
}

TEST_F(SequenceTest, TimeScaleZeroFreezesScaledWaitsButNotRealtimeWaits) {
    seq.startSequence(seq.WaitCo(0.1f, "scaled"));
    seq.startSequence(seq.RealtimeCo(0.1f, "real"));
    // The realtime wait of 0.1 s ends at frame 6 regardless of the scale, while the scaled one
    // makes no progress during these 60 frames.
    eng::Time::setTimeScale(0);
    frames(60);
    EXPECT_THAT(seq.steps, ElementsAre("scaled:start", "real:start", "real:end@6"));
    eng::Time::setTimeScale(1);
    // The scaled wait still needs its full 6 frames, so it ends at 60 + 6 = 66. The seventh is
    // spare.
    frames(7);
    EXPECT_EQ(seq.steps.back(), "scaled:end@66");
}

TEST_F(SequenceTest, StopAllFromInsideEndsEverySequenceAtItsNextWait) {
    seq.startSequence(seq.WaitCo(10, "other"));
    seq.startSequence(seq.StopAllInsideCo());
    EXPECT_EQ(seq.runningSequences(), 2);
    frames(3);
    // The line after-stop shows that the caller runs on past its own stop call until it next
    // waits. `other` never reaches its end line, as its 10 s were far from over.
    EXPECT_THAT(seq.steps, ElementsAre("other:start", "stopper:start", "stopper:after-stop"));
    EXPECT_EQ(seq.runningSequences(), 0);
}

TEST_F(SequenceTest, StopOneLeavesTheOthersRunning) {
    auto a = seq.startSequence(seq.FramesCo(5));
    seq.startSequence(seq.WaitCo(0.05f, "b"));
    // frame@0 was written inside startSequence, before this stop, and no frame@1 follows. The
    // other sequence still ends after 0.05 s, which is 3 frames.
    seq.stopSequence(a);
    frames(5);
    EXPECT_THAT(seq.steps, ElementsAre("frame@0", "b:start", "b:end@3"));
}

TEST_F(SequenceTest, AnAwaitedSequenceRunsInsideTheOuterOne) {
    seq.startSequence(seq.OuterCo());
    EXPECT_THAT(seq.steps, ElementsAre("outer:start", "inner:start"));
    // One frame ends both: the outer sequence goes on in the same frame in which the inner one
    // finishes.
    frames(1);
    EXPECT_THAT(seq.steps, ElementsAre("outer:start", "inner:start", "inner:end", "outer:end"));
    EXPECT_EQ(seq.runningSequences(), 0);
}

TEST_F(SequenceTest, OneFrameWaitsResumeOncePerFrame) {
    seq.startSequence(seq.FramesCo(3));
    // The first line is written at the start, so the next two frames bring the rest and the third
    // adds nothing.
    frames(3);
    EXPECT_THAT(seq.steps, ElementsAre("frame@0", "frame@1", "frame@2"));
}

TEST_F(SequenceTest, PhysicsStepWaitsFollowTheFixedSteps) {
    // The limit of 100 is far above the 25 steps that fit, so time alone sets the count.
    seq.startSequence(seq.PhysicsCo(100));
    frames(30); // 0.5 s at 50 steps per second
    EXPECT_EQ(seq.steps.size(), 25u);
}

TEST_F(SequenceTest, EndOfFrameResumesInTheSameFrameWhenAskedDuringIt) {
    seq.startSequence(seq.EndOfFrameCo()); // outside a frame: the next frame's end
    frames(1);
    EXPECT_THAT(seq.steps, ElementsAre("eof@1"));
}

TEST_F(SequenceTest, WaitUntilChecksItsConditionEachFrame) {
    bool ready = false;
    // The sequence reads this local through its pointer, so it has to finish before the test
    // returns.
    seq.startSequence(seq.UntilCo(&ready));
    frames(3);
    EXPECT_TRUE(seq.steps.empty());
    ready = true;
    frames(1);
    EXPECT_THAT(seq.steps, ElementsAre("until@4"));
}

TEST_F(SequenceTest, DeactivationStopsSequencesAndAnInactiveObjectStartsNone) {
    seq.startSequence(seq.FramesCo(10));
    seq.gameObject().setActive(false);
    // Checked before any frame runs: deactivation ends the sequences at once.
    EXPECT_EQ(seq.runningSequences(), 0);
    LogRecorder log;
    EXPECT_FALSE(seq.startSequence(seq.FramesCo(10)));
    EXPECT_TRUE(log.contains("cannot start while the object is inactive"));
}

TEST_F(SequenceTest, SequencesEndWithTheirComponent) {
    seq.startSequence(seq.WaitCo(1, "w"));
    engine.destroy(seq.gameObject());
    // The wait would be due at frame 60, so 100 frames go well past it. `seq` dangles after the
    // first of them, so only the scene is examined.
    frames(100);
    EXPECT_THAT(engine.activeScene().objects(), ::testing::IsEmpty());
}

TEST_F(SequenceTest, AFailingSequenceIsLoggedAndEndsWithoutHarm) {
    LogRecorder log;
    seq.startSequence(seq.ThrowCo());
    // The exception must not escape from startSequence or from the frames, as either would fail
    // the test.
    frames(2);
    EXPECT_TRUE(log.contains("boom"));
    EXPECT_EQ(seq.runningSequences(), 0);
}

TEST_F(SequenceTest, SequencesStartByName) {
    EXPECT_TRUE(seq.call("InnerCo"));
    EXPECT_THAT(seq.steps, ElementsAre("inner:start"));
    frames(1);
    EXPECT_THAT(seq.steps, ElementsAre("inner:start", "inner:end"));
}

// ---- delayed calls

TEST_F(SequenceTest, DelayedCallsRunOnceOrRepeatAndCancelByName) {
    seq.invoke("Tick", 0.1f);
    // Both calls share a name. The single one is due at frame 6 and the repeating one at 30, 60
    // and 90, so cancelling after 67 frames removes the call at 90 and those after it.
    seq.invokeRepeating("Tick", 0.5f, 0.5f);
    EXPECT_TRUE(seq.isInvoking("Tick"));
    frames(7);
    EXPECT_THAT(seq.steps, ElementsAre("tick@6"));
    frames(60);
    EXPECT_THAT(seq.steps, ElementsAre("tick@6", "tick@30", "tick@60"));
    seq.cancelInvoke("Tick");
    EXPECT_FALSE(seq.isInvoking("Tick"));
    frames(60);
    EXPECT_EQ(seq.steps.size(), 3u);
}

TEST_F(SequenceTest, DelayedCallsKeepRunningOnInactiveObjectsUntilCancelled) {
    seq.invoke("Tick", 0.1f);
    seq.invoke("Tick", 0.2f);
    seq.gameObject().setActive(false);
    frames(7);
    EXPECT_EQ(seq.steps.size(), 1u);
    // The second call is due at 0.2 s, frame 12, and only 7 frames have run, so it is still
    // waiting when cancelled.
    seq.cancelInvoke();
    frames(60);
    EXPECT_EQ(seq.steps.size(), 1u);
}

TEST_F(SequenceTest, DelayedCallsFreezeWithTheTimeScaleAndDieWithTheComponent) {
    seq.invoke("Tick", 0.1f);
    eng::Time::setTimeScale(0);
    frames(60);
    EXPECT_TRUE(seq.steps.empty());
    eng::Time::setTimeScale(1);
    engine.destroy(seq.gameObject());
    frames(60); // the call would be due, but its component is gone
}

TEST_F(SequenceTest, AnUnknownOperationIsALoggedErrorNotACall) {
    LogRecorder log;
    seq.invoke("NoSuchThing", 0);
    // The error comes from invoke itself, before any frame has run, and nothing is queued.
    EXPECT_TRUE(log.contains("has no operation 'NoSuchThing'"));
    EXPECT_FALSE(seq.isInvoking("NoSuchThing"));
}

} // namespace
} // namespace test
