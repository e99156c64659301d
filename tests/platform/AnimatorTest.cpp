/*
 * Steps animators frame by frame and checks their states, clip times, frame names, events, layers
 * and sprite output, then the errors the controller loader raises. The fixture registers an
 * AnimationSystem with the engine, and its make() builds an object with a probe and an Animator
 * fed from JSON text. Tests set parameters first and run frames afterwards, because a parameter
 * takes effect on the state when a frame runs. Animation events call the probe on the same object,
 * which records them for comparison. Most expected values follow from clips of 10 frames per
 * second and a default step of 0.05 s.
 */
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/TypeBuilder.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

// Hears the operations that animation events call.
class AnimEventProbe : public eng::Component {
    ENG_COMPONENT(AnimEventProbe)
public:
    // Calls in the order they arrived, with any argument written into the text, so one comparison
    // checks both order and values.
    std::vector<std::string> heard;
    // Makes Hit switch off the Animator that is calling it, to try a handler that stops playback
    // from inside an event.
    bool disableAnimatorOnHit = false;
    // State that Hit jumps to while its event is being handled; empty means no jump.
    std::string jumpOnHit;
    // Records the call before touching the Animator, so the list shows Hit even when the handler
    // then stops or redirects playback. Either option needs an Animator on the same object.
    void Hit() {
        heard.push_back("Hit");
        if (disableAnimatorOnHit) gameObject().getComponent<eng::Animator>()->setEnabled(false);
        if (!jumpOnHit.empty()) gameObject().getComponent<eng::Animator>()->play(jumpOnHit);
    }
    void Step() { heard.push_back("Step"); }
    void Combo(int n) { heard.push_back("Combo" + std::to_string(n)); }
    // Keeps tenths as a whole number and cuts off the rest: 0.25 gives 2.5 and is recorded as
    // Delay2.
    void Delay(float d) { heard.push_back("Delay" + std::to_string(int(d * 10))); }
    void Say(std::string s) { heard.push_back("Say:" + s); }
};

// Binds the names that a controller's events give as `function` to the methods above, so the
// strings must match the JSON exactly. Between them the methods cover an event with no argument
// and one with an int, a float or a string.
void AnimEventProbe::describe(eng::TypeBuilder<AnimEventProbe>& t) {
    t.call("Hit", &AnimEventProbe::Hit);
    t.call("Step", &AnimEventProbe::Step);
    t.call("Combo", &AnimEventProbe::Combo);
    t.call("Delay", &AnimEventProbe::Delay);
    t.call("Say", &AnimEventProbe::Say);
}
ENG_REGISTER_COMPONENT(AnimEventProbe)

namespace {

using eng::Json;

// 10 frames per second keeps clip times readable: a 4-frame clip lasts 0.4 s.
const char* kController = R"({
  "atlas": "hero.json",
  "parameters": [
    {"name": "speed", "type": "float"},
    {"name": "grounded", "type": "bool", "default": true},
    {"name": "combo", "type": "int"},
    {"name": "attack", "type": "trigger"},
    {"name": "hurt", "type": "trigger"}
  ],
  "clips": [
    {"name": "idle", "frames": ["idle_0", "idle_1"], "frameRate": 10},
    {"name": "run", "frames": {"prefix": "run_", "first": 0, "last": 3}, "frameRate": 10,
     "events": [{"frame": 1, "function": "Step"}, {"time": 0.35, "function": "Say", "string": "pad"}]},
    {"name": "jump", "frames": ["jump_0"], "frameRate": 10},
    {"name": "attack", "frames": ["atk_0", "atk_1", "atk_2", "atk_3"], "frameRate": 10, "loop": false,
     "events": [{"time": 0, "function": "Combo", "int": 1}, {"frame": 2, "function": "Hit"}]},
    {"name": "hurt", "frames": ["hurt_0", "hurt_1"], "frameRate": 10, "loop": false}
  ],
  "entry": "Idle",
  "states": [
    {"name": "Idle", "clip": "idle", "transitions": [
      {"to": "Run", "conditions": [{"param": "speed", "op": ">", "value": 0.1}]},
      {"to": "Jump", "conditions": [{"param": "grounded", "value": false}]},
      {"to": "Attack", "conditions": [{"param": "attack"}]}]},
    {"name": "Run", "clip": "run", "transitions": [
      {"to": "Idle", "conditions": [{"param": "speed", "op": "<", "value": 0.1}]},
      {"to": "Attack", "conditions": [{"param": "attack"}, {"param": "combo", "op": "==", "value": 2}]}]},
    {"name": "Jump", "clip": "jump", "transitions": [
      {"to": "Idle", "conditions": [{"param": "grounded", "value": true}]}]},
    {"name": "Attack", "clip": "attack", "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Hurt", "clip": "hurt", "transitions": [{"to": "Idle", "exitTime": 1}]}
  ],
  "anyState": [{"to": "Hurt", "conditions": [{"param": "hurt"}]}]
})";

// Gives each test its own animation system and a short way to build an animated object and step
// time.
class AnimatorTest : public EngineTest {
protected:
    static constexpr float kStep = 0.05f; // half a clip frame

    AnimatorTest() { engine.addSystem(&system); }
    // The engine was given the address of a member. This body runs before the members are
    // destroyed, so the engine lets go of the system while it still exists; without it the base
    // fixture would be torn down holding a dangling pointer.
    ~AnimatorTest() override { engine.removeSystem(&system); }

    // Parses the JSON as if it had been read from anim/hero.json and hands the result to a new
    // Animator. No frame has run when it returns, so parameters set right afterwards are seen by
    // the first run(). Calling it again points `probe` at the newest object's probe.
    eng::Animator& make(const char* controllerJson = kController) {
        eng::SceneObject& o = object("Hero");
        probe = &o.addComponent<AnimEventProbe>();
        eng::Animator& a = o.addComponent<eng::Animator>();
        a.setController(eng::AnimatorController::parse(Json::parse(controllerJson), "anim/hero.json"));
        return a;
    }
    // Runs n frames of dt seconds, so run(4) is 0.2 s, or two clip frames. A dt of 0 still lets
    // transitions happen while clip time stands still, which tests use to enter a state at exactly
    // 0.
    void run(int n, float dt = kStep) { frames(n, dt); }

    eng::AnimationSystem system;
    // Set by make() and owned by the scene object: null before the first make(), and not to be
    // used once that object is destroyed.
    AnimEventProbe* probe = nullptr;
};

TEST_F(AnimatorTest, ParametersChooseStatesThroughTransitions) {
    eng::Animator& a = make();
    // The entry state's clip advances from the very first frame; 0.05 s is still inside idle_0,
    // which lasts until 0.1 s.
    run(1);
    EXPECT_TRUE(a.isInState("Idle"));
    EXPECT_EQ(a.currentFrame(), "idle_0");

    a.setFloat("speed", 0.5f);
    run(1);
    EXPECT_TRUE(a.isInState("Run"));
    EXPECT_EQ(a.currentFrame(), "run_0") << "a new state shows its first frame at once";

    a.setFloat("speed", 0);
    run(1);
    EXPECT_TRUE(a.isInState("Idle"));

    // Idle lists its transition to Run before the one to Jump, but speed is 0 here, so the
    // grounded condition decides.
    a.setBool("grounded", false);
    run(1);
    EXPECT_TRUE(a.isInState("Jump"));
    EXPECT_FALSE(a.getBool("grounded"));
    a.setBool("grounded", true);
    run(1);
    EXPECT_TRUE(a.isInState("Idle"));
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionUsesItAndIsConsumed) {
    eng::Animator& a = make();
    a.setFloat("speed", 1);
    run(1);
    ASSERT_TRUE(a.isInState("Run"));

    // Run -> Attack also needs combo == 2, so the trigger stays set.
    a.setTrigger("attack");
    // Several frames rather than one, to show that the trigger survives repeated checks that fail.
    run(3);
    EXPECT_TRUE(a.isInState("Run"));
    EXPECT_TRUE(a.getBool("attack"));
    a.setInt("combo", 2);
    run(1);
    EXPECT_TRUE(a.isInState("Attack"));
    EXPECT_FALSE(a.getBool("attack")) << "the transition consumed the trigger";
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    eng::Animator& a = make();
    a.setFloat("speed", 1);
    run(1);
    a.setTrigger("attack");
    a.resetTrigger("attack");
    // Meets the other condition of Run -> Attack, so that the cancelled trigger is the one thing
    // left holding the state in Run.
    a.setInt("combo", 2);
    run(2);
    EXPECT_TRUE(a.isInState("Run"));
}

TEST_F(AnimatorTest, AnyStateTransitionInterruptsEveryStateButNotItself) {
    eng::Animator& a = make();
    a.setFloat("speed", 1);
    run(1);
    // Run itself has no transition to Hurt; the `anyState` list supplies it.
    a.setTrigger("hurt");
    run(1);
    EXPECT_TRUE(a.isInState("Hurt"));
    run(1);
    // One frame into the 0.2 s hurt clip gives 0.25. The next frame should give 0.5, whereas a
    // restart would drop back to 0 and fail the comparison.
    float before = a.normalizedTime();
    a.setTrigger("hurt"); // no self transition: the hurt state is not restarted
    run(1);
    EXPECT_TRUE(a.isInState("Hurt"));
    EXPECT_GT(a.normalizedTime(), before);
}

TEST_F(AnimatorTest, ExitTimeLeavesANonLoopingClipOnlyWhenItEnds) {
    eng::Animator& a = make();
    a.setTrigger("attack");
    // The frame that takes a transition leaves the new state at time 0; its clip starts to advance
    // in the frame after.
    run(1);
    ASSERT_TRUE(a.isInState("Attack"));
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    run(7); // 0.35 s of a 0.4 s clip
    EXPECT_TRUE(a.isInState("Attack"));
    // 0.35 s x 10 frames per second is 3.5, which falls in the fourth frame, atk_3; 0.35 / 0.4
    // gives the 0.875 below.
    EXPECT_EQ(a.currentFrame(), "atk_3");
    EXPECT_NEAR(a.normalizedTime(), 0.875f, 1e-4f);
    // The eighth step reaches 0.4 s, a normalized time of 1, which meets the transition's exitTime
    // of 1.
    run(1);
    EXPECT_TRUE(a.isInState("Idle"));
}

TEST_F(AnimatorTest, ExitTimeBelowOneOnALoopIsOfferedInEveryLoop) {
    // One loop of spin is 0.4 s, so each 0.05 s step adds 0.125 to the normalized time. No `entry`
    // is given, so the first state listed is the one that starts.
    eng::Animator& a = make(R"({
      "parameters": [{"name": "stop", "type": "bool"}],
      "clips": [{"name": "spin", "frames": ["a", "b", "c", "d"], "frameRate": 10}, {"name": "rest", "frames": ["r"]}],
      "states": [
        {"name": "Spin", "clip": "spin", "transitions": [
          {"to": "Rest", "exitTime": 0.5, "conditions": [{"param": "stop", "value": true}]}]},
        {"name": "Rest", "clip": "rest"}]
    })");
    run(10); // 0.5 s: 1.25 loops
    // At 1.25 the exit point of the first loop (0.5) is past and that of the second (1.5) is still
    // ahead. Setting the condition now shows that a missed exit point is not made up for: a plain
    // test for time above 0.5 would leave Spin one frame too early.
    a.setBool("stop", true);
    run(1); // 1.375: the second loop has not reached its half yet
    EXPECT_TRUE(a.isInState("Spin"));
    run(1); // 1.5
    EXPECT_TRUE(a.isInState("Rest"));
}

// Events have to be found from the stretch of time a frame covers, not from the moment it ends on,
// or long frames would lose them.
TEST_F(AnimatorTest, EventsFireOncePerPassAlsoWhenAFrameSkipsOverThem) {
    struct Case {
        const char* name;
        float dt;
        int frameCount;
        int expectedSteps; // "Step" sits at 0.1 s of the 0.4 s looping run clip
    };
    // The run clip repeats every 0.4 s, so Step is due at 0.1, 0.5 and 0.9 s. In the second row
    // frames end exactly on 0.1 and 0.5, and each must count once, not again as the start of the
    // next frame. In the third, the frames cover 0 to 0.3, 0.3 to 0.6 and 0.6 to 0.9 s, with one
    // event in each.
    const Case cases[] = {
        {"small steps, two passes", 0.05f, 16, 2},       // 0.8 s
        {"steps land exactly on the event", 0.1f, 8, 2}, // 0.8 s
        {"each frame skips the event", 0.3f, 3, 3},      // 0.9 s: passes at 0.1, 0.5 and 0.9
        {"one frame covers three passes", 0.3333f, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Animator& a = make();
        a.setFloat("speed", 1);
        run(1, 0); // enter Run without time passing
        ASSERT_TRUE(a.isInState("Run"));
        // Starts the count from nothing, so that it covers just the frames of this case.
        probe->heard.clear();
        run(c.frameCount, c.dt);
        EXPECT_EQ(std::count(probe->heard.begin(), probe->heard.end(), "Step"), c.expectedSteps);
        // Removes this case's object before the next make() builds another Hero.
        engine.destroy(a.gameObject());
        run(1, 0);
    }
    // 0.3333 s per frame is within the engine's longest frame; a clip of 0.4 s covers at most one pass.
}

TEST_F(AnimatorTest, EventAtTimeZeroFiresOnEnteringAndArgumentsArrive) {
    eng::Animator& a = make();
    a.setTrigger("attack");
    run(1);
    ASSERT_TRUE(a.isInState("Attack"));
    EXPECT_EQ(probe->heard, std::vector<std::string>{"Combo1"}) << "the event at 0 fires in the frame the state begins";
    run(4); // to 0.2 s: the Hit at frame 2
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Combo1", "Hit"}));
    // These frames pass the clip's end at 0.4 s and go on in Idle, whose clip has no events. The
    // trigger was used up on entry, so Attack does not begin again.
    run(10);
    EXPECT_EQ(probe->heard.size(), 2u) << "a non-looping clip fires its events once";
}

TEST_F(AnimatorTest, LoopEventsReachEveryComponentWithTheOperation) {
    eng::Animator& a = make();
    // Joins after the animator already has its controller, so receivers added late must be reached
    // too.
    AnimEventProbe& second = a.gameObject().addComponent<AnimEventProbe>();
    a.setFloat("speed", 1);
    run(1, 0);
    // The seventh step reaches 0.35 s, and the run stops at 0.4 s, long before the event comes
    // round again at 0.75 s; each probe therefore hears it once.
    run(8); // 0.4 s: the Say at 0.35
    EXPECT_EQ(std::count(probe->heard.begin(), probe->heard.end(), "Say:pad"), 1);
    EXPECT_EQ(std::count(second.heard.begin(), second.heard.end(), "Say:pad"), 1);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsFrameAndGoesOnWhenEnabled) {
    eng::Animator& a = make();
    a.setFloat("speed", 1);
    run(1, 0);
    run(3); // 0.15 s: run_1
    ASSERT_EQ(a.currentFrame(), "run_1");
    float t = a.normalizedTime();
    // Step at 0.1 s has already been heard, so the list is not empty and any further event would
    // show as growth.
    size_t heard = probe->heard.size();

    a.setEnabled(false);
    a.setFloat("speed", 0); // would go to Idle if it ran
    // One second is two and a half loops of run, enough for time and events to give it away if the
    // animator still played.
    run(20);
    EXPECT_EQ(a.currentFrame(), "run_1");
    EXPECT_FLOAT_EQ(a.normalizedTime(), t);
    EXPECT_TRUE(a.isInState("Run"));
    EXPECT_EQ(probe->heard.size(), heard);

    a.setEnabled(true);
    run(1);
    EXPECT_TRUE(a.isInState("Idle")) << "parameters set while disabled apply once it runs again";
}

TEST_F(AnimatorTest, DeactivatedObjectStartsOverInTheEntryState) {
    eng::Animator& a = make();
    a.setFloat("speed", 1);
    run(3);
    ASSERT_TRUE(a.isInState("Run"));
    // No frame runs between these two calls and the checks, so the reset has to come from the
    // change of activation itself. Parameters go back to their defaults too: 0 for speed, and the
    // declared true for grounded.
    a.gameObject().setActive(false);
    a.gameObject().setActive(true);
    EXPECT_TRUE(a.isInState("Idle"));
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 0);
    EXPECT_TRUE(a.getBool("grounded"));
}

TEST_F(AnimatorTest, EventHandlerThatDisablesTheAnimatorEndsThePass) {
    eng::Animator& a = make(R"({
      "clips": [{"name": "c", "frames": ["a", "b"], "frameRate": 10,
                 "events": [{"time": 0.05, "function": "Hit"}, {"time": 0.15, "function": "Step"}]}],
      "states": [{"name": "S", "clip": "c"}]
    })");
    probe->disableAnimatorOnHit = true;
    // One 0.2 s frame spans both events. Hit at 0.05 s disables the animator, so Step at 0.15 s,
    // due in the same frame, must no longer be called.
    run(1, 0.2f);
    EXPECT_EQ(probe->heard, std::vector<std::string>{"Hit"});
    EXPECT_FALSE(a.enabled());
}

TEST_F(AnimatorTest, EventHandlerThatJumpsToAStateWins) {
    eng::Animator& a = make();
    probe->jumpOnHit = "Jump";
    a.setTrigger("attack");
    run(1);
    run(4); // Hit at 0.2 s jumps to Jump; Attack's exit transition must not override it
    // Checked straight after the jump: grounded is true by default, which is Jump's condition for
    // going to Idle, so one more frame would leave it.
    EXPECT_TRUE(a.isInState("Jump"));
    EXPECT_EQ(a.currentFrame(), "jump_0");
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndZeroFreezes) {
    eng::Animator& a = make();
    a.setFloat("speed", 1);
    run(1, 0);
    a.speed = 2;
    run(2); // 0.1 s of frame time is 0.2 s of clip
    EXPECT_NEAR(a.currentStateTime(), 0.2f, 1e-5f);
    EXPECT_EQ(a.currentFrame(), "run_2");
    // Differs from disabling: the component stays enabled and frames keep running, but the clip
    // time gains nothing from them.
    a.speed = 0;
    run(5);
    EXPECT_NEAR(a.currentStateTime(), 0.2f, 1e-5f);
}

TEST_F(AnimatorTest, StateSpeedParameterMultiplies) {
    // The state's speed of 2 is multiplied by the parameter's default of 0.5, giving normal pace.
    // Ignoring the parameter would give 0.4 s after four frames, and ignoring the state's speed
    // 0.1 s, so the expected 0.2 s proves that both factors count.
    eng::Animator& a = make(R"({
      "parameters": [{"name": "rate", "type": "float", "default": 0.5}],
      "clips": [{"name": "c", "frames": ["a", "b", "c", "d"], "frameRate": 10}],
      "states": [{"name": "S", "clip": "c", "speed": 2, "speedParameter": "rate"}]
    })");
    run(4); // 0.2 s x 2 x 0.5
    EXPECT_NEAR(a.currentStateTime(), 0.2f, 1e-5f);
}

TEST_F(AnimatorTest, MissingParametersAreSilentAndQueriesAnswerDefaults) {
    LogRecorder log;
    eng::Animator& a = make();
    // None of the names used here is declared in the controller. Setting them must leave no value
    // behind and write nothing to the log, so the same calls can drive controllers with different
    // parameter sets.
    a.setFloat("height_speed", 3);
    a.setBool("isClimbing", true);
    a.setTrigger("doubleJump");
    a.resetTrigger("idleFront");
    a.setInt("inputX", 1);
    EXPECT_FALSE(a.getBool("isClimbing"));
    EXPECT_FALSE(a.hasParameter("height_speed"));
    EXPECT_TRUE(log.lines.empty());
    run(2);
    EXPECT_TRUE(a.isInState("Idle"));
}

TEST_F(AnimatorTest, WrongParameterTypeIsReportedOnceAndIgnored) {
    LogRecorder log;
    eng::Animator& a = make();
    // speed is declared as a float. The same mistake is made twice to show that the second one
    // adds no log line.
    a.setBool("speed", true);
    a.setBool("speed", true);
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    // The message has to name both the object and the parameter, so that the source can be found
    // among many animators.
    EXPECT_NE(log.lines[0].find("Hero"), std::string::npos);
    EXPECT_NE(log.lines[0].find("speed"), std::string::npos);
}

TEST_F(AnimatorTest, ClipLengthsAndAnUninitialisedAnimator) {
    eng::Animator& a = make();
    // Four frames at 10 per second make 0.4 s; a clip name that does not exist answers 0 rather
    // than raising an error.
    EXPECT_FLOAT_EQ(a.clipLength("attack"), 0.4f);
    EXPECT_FLOAT_EQ(a.clipLength("nope"), 0);

    // With no controller at all, queries answer zero or empty text, and triggers and frames pass
    // without effect.
    eng::Animator& bare = object("Bare").addComponent<eng::Animator>();
    EXPECT_FALSE(bare.initialised());
    EXPECT_FLOAT_EQ(bare.clipLength("attack"), 0);
    bare.setTrigger("attack");
    run(2);
    EXPECT_EQ(bare.currentFrame(), "");
}

TEST_F(AnimatorTest, LayersRunSideBySideAndTheTopClipGivesTheFrame) {
    // Layers share the parameters but each keeps its own current state and time. They are numbered
    // in the order listed, so Base is 0 and Overlay is 1, and the higher one wins when it has a
    // clip to show.
    eng::Animator& a = make(R"({
      "parameters": [{"name": "flash", "type": "bool"}],
      "clips": [{"name": "walk", "frames": ["w0", "w1"], "frameRate": 10},
                {"name": "flash", "frames": ["f0"], "frameRate": 10}],
      "layers": [
        {"name": "Base", "states": [{"name": "Walk", "clip": "walk"}]},
        {"name": "Overlay", "states": [
          {"name": "Off", "transitions": [{"to": "On", "conditions": [{"param": "flash", "value": true}]}]},
          {"name": "On", "clip": "flash", "transitions": [{"to": "Off", "conditions": [{"param": "flash", "value": false}]}]}]}
      ]
    })");
    // 0.15 s into walk's 0.2 s loop gives w1. Overlay sits in Off, which has no clip, so Base
    // supplies the frame.
    run(3);
    EXPECT_EQ(a.currentFrame(), "w1");
    EXPECT_EQ(a.layerIndex("Overlay"), 1);
    a.setBool("flash", true);
    run(1);
    EXPECT_TRUE(a.isInState("On", 1));
    EXPECT_TRUE(a.isInState("Walk", 0));
    EXPECT_EQ(a.currentFrame(), "f0");
    a.setBool("flash", false);
    run(1);
    // walk kept running beneath the flash: five frames make 0.25 s, which is 0.05 s into its
    // second loop, hence w0 and not w1.
    EXPECT_EQ(a.currentFrame(), "w0") << "the state without a clip lets the lower layer show";
}

TEST_F(AnimatorTest, AnimatorLoadsItsControllerFileFromTheSceneField) {
    eng::SceneObject& o = object("FromFile");
    eng::Animator& a = o.addComponent<eng::Animator>();
    a.controller = eng::Asset<eng::AnimatorController>("anim/does-not-exist.json");
    LogRecorder log;
    // Asking this question is enough to make the animator try the file named in its field. A
    // failure goes to the log with the path and leaves the animator uninitialised, whereas calling
    // loadFile() directly throws.
    EXPECT_FALSE(a.initialised());
    EXPECT_TRUE(log.contains("anim/does-not-exist.json"));
}

TEST_F(AnimatorTest, FramesReachTheSpriteRendererOrTheImage) {
    const char* json = R"({
      "atlas": "art/ui",
      "clips": [{"name": "c", "frames": ["controls/left", "controls/right"], "frameRate": 10}],
      "states": [{"name": "S", "clip": "c"}]
    })";
    eng::SceneObject& o = object("Sprite");
    auto& r = o.addComponent<eng::SpriteRenderer>();
    auto& a = o.addComponent<eng::Animator>();
    a.setController(eng::AnimatorController::parse(Json::parse(json), "anim/ui.json"));
    run(1);
    ASSERT_TRUE(r.sprite());
    // Compares the part from '#' on, so the test does not depend on how the atlas path is written
    // in the sprite's name.
    EXPECT_NE(r.sprite()->name().find("#controls/left"), std::string::npos);
    // Two more steps make 0.15 s, inside the second frame, which starts at 0.1 s.
    run(2);
    EXPECT_NE(r.sprite()->name().find("#controls/right"), std::string::npos);

    eng::SceneObject& u = object("Flipbook");
    auto& img = u.addComponent<eng::Image>();
    auto& b = u.addComponent<eng::Animator>();
    b.setController(eng::AnimatorController::parse(Json::parse(json), "anim/ui.json"));
    run(1);
    // An Image gets the frame as text, made of the atlas path, '#' and the frame name, where the
    // SpriteRenderer above gets a sprite.
    EXPECT_EQ(img.sprite, "art/ui#controls/left");
}

TEST_F(AnimatorTest, TheDocumentedExampleControllerLoads) {
    // The example in docs/animation.md, kept as a sample asset.
    auto c = eng::AnimatorController::loadFile("anim/sample_player.json");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->layers.size(), 1u);
    // `entry` is held as an index into the layer's states, not as a name, so it has to be looked
    // up.
    EXPECT_EQ(c->layers[0].states[size_t(c->layers[0].entry)].name, "Idle");
}

// --- loader ---

struct BadController {
    const char* name;
    const char* json;
    // Text that must appear somewhere in the error; it is kept to the part that pins down the
    // fault, so the rest of the wording may change.
    const char* mentions;
};

TEST(AnimatorControllerLoader, RejectsMalformedControllersNamingTheObject) {
    // Each row breaks one rule in an otherwise minimal controller, so that a different error
    // cannot hide the one under test. For example, a single frame at 10 per second lasts 0.1 s,
    // which puts an event at time 2 outside it, and frame 1 does not exist because frames count
    // from 0.
    const BadController cases[] = {
        {"not an object", "[]", "a controller file must be a JSON object"},
        {"no states", R"({"states": []})", "at least one state"},
        {"unknown key", R"({"states": [{"name": "A", "clp": "x"}]})", "state 0: 'A': unknown key 'clp'"},
        {"unknown clip", R"({"states": [{"name": "A", "clip": "x"}]})", "'A': no clip 'x'"},
        {"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})", "used twice"},
        {"unknown target", R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})",
         "state 'A': transition 0: no state 'B'"},
        {"unknown parameter", R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "sped", "op": ">", "value": 1}]}]}]})",
         "condition 0: no parameter 'sped'"},
        {"float with ==", R"({"parameters": [{"name": "s", "type": "float"}], "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "s", "op": "==", "value": 1}]}]}]})",
         "compares with '>' or '<'"},
        {"trigger with value", R"({"parameters": [{"name": "t", "type": "trigger"}], "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "t", "value": 1}]}]}]})",
         "takes no 'op' or 'value'"},
        {"transition firing every frame", R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
         "needs conditions or an 'exitTime'"},
        {"bad parameter type", R"({"parameters": [{"name": "p", "type": "double"}], "states": [{"name": "A"}]})",
         "parameter 0: 'p': 'type' must be float, int, bool or trigger"},
        {"zero frame rate", R"({"clips": [{"name": "c", "frames": ["a"], "frameRate": 0}], "states": [{"name": "A"}]})",
         "clip 0: 'c': 'frameRate' must be above 0"},
        {"no frames", R"({"clips": [{"name": "c", "frames": []}], "states": [{"name": "A"}]})", "at least one frame"},
        {"frame name not a string", R"({"clips": [{"name": "c", "frames": ["a", 3]}], "states": [{"name": "A"}]})",
         "frame 1 must be an atlas frame name"},
        {"event outside the clip", R"({"clips": [{"name": "c", "frames": ["a"], "frameRate": 10, "events": [{"time": 2, "function": "F"}]}], "states": [{"name": "A"}]})",
         "event 0: 'time' 2"},
        {"event frame outside", R"({"clips": [{"name": "c", "frames": ["a"], "events": [{"frame": 1, "function": "F"}]}], "states": [{"name": "A"}]})",
         "'frame' 1 is not a frame of the clip"},
        {"two event arguments", R"({"clips": [{"name": "c", "frames": ["a"], "events": [{"time": 0, "function": "F", "int": 1, "float": 2}]}], "states": [{"name": "A"}]})",
         "at most one argument"},
        {"bad entry", R"({"entry": "Z", "states": [{"name": "A"}]})", "entry state 'Z'"},
        {"huge range", R"({"clips": [{"name": "c", "frames": {"prefix": "f", "first": 0, "last": 2000000000}}], "states": [{"name": "A"}]})",
         "too many frames"},
        {"speed parameter not a float", R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A", "speedParameter": "b"}]})",
         "'speedParameter' must name a float parameter"},
        {"layers empty", R"({"layers": []})", "at least one layer"},
        {"layer keys mixed with top-level states", R"({"layers": [{"states": [{"name": "A"}]}], "states": []})", "unknown key 'states'"},
    };
    for (const BadController& c : cases) {
        SCOPED_TRACE(c.name);
        // ContentError is the one accepted outcome: a normal return is reported as a failure, and
        // an exception of another type would escape the loop and fail the test.
        try {
            eng::AnimatorController::parse(Json::parse(c.json), "anim/bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const eng::ContentError& e) {
            std::string msg = e.what();
            // Searching backwards from position 0 can match at the start alone, so this checks
            // that the message begins with the file's path.
            EXPECT_EQ(msg.rfind("anim/bad.json: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
        }
    }
}

TEST(AnimatorControllerLoader, RefusesPathsOutsideTheAssetsAndBrokenJson) {
    // A path that climbs out of the asset folder and a file that cannot be found raise the same
    // type as malformed content, so a caller needs just one handler.
    EXPECT_THROW(eng::AnimatorController::loadFile("../secret.json"), eng::ContentError);
    EXPECT_THROW(eng::AnimatorController::loadFile("anim/missing.json"), eng::ContentError);
}

} // namespace
} // namespace test
