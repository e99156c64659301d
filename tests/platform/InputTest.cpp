// Keys, pointers and touches per frame; SDL event translation without duplicates; recording a
// scripted run and playing it back to the same object positions.
#include "support/EngineFixture.h"

#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <fstream>

using namespace eng;

namespace test {
namespace {

// Only the type and key code are set; the other fields keep their defaults.
InputEvent key(bool down, KeyCode k) {
    InputEvent e;
    e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.key = k;
    return e;
}
// The id ties a Down, its Moves and its Up to one touch, so a test must reuse the same id for the
// whole gesture.
InputEvent pointer(InputEvent::Type t, int64_t id, Vec2 at) {
    InputEvent e;
    e.type = t;
    e.pointer = id;
    e.position = at;
    return e;
}
constexpr auto Down = InputEvent::Type::PointerDown, Move = InputEvent::Type::PointerMove, Up = InputEvent::Type::PointerUp;

class InputTest : public EngineTest {
protected:
    // Built after the fixture base that supplies the engine and destroyed before it, so the engine
    // outlives the input bound to it.
    Input input{engine};
};

// Pressed and released are edges that last one frame, while held is a level. The four frames read
// pressed and held, held alone, released alone, then nothing.
TEST_F(InputTest, KeysArePressedForOneFrameHeldUntilReleasedAndReleasedForOneFrame) {
    input.queue(key(true, SDLK_SPACE));
    frames(1);
    EXPECT_TRUE(input.keyPressed(SDLK_SPACE));
    EXPECT_TRUE(input.keyHeld(SDLK_SPACE));
    EXPECT_FALSE(input.keyReleased(SDLK_SPACE));
    frames(1);
    EXPECT_FALSE(input.keyPressed(SDLK_SPACE));
    EXPECT_TRUE(input.keyHeld(SDLK_SPACE));
    input.queue(key(false, SDLK_SPACE));
    frames(1);
    EXPECT_FALSE(input.keyHeld(SDLK_SPACE));
    EXPECT_TRUE(input.keyReleased(SDLK_SPACE));
    frames(1);
    EXPECT_FALSE(input.keyReleased(SDLK_SPACE));
    EXPECT_FALSE(input.anyKeyHeld());
}

// Both edges must survive when the key goes down and up with no frame between, or a quick tap
// would be lost. Held shows the state after the last event, so it is false.
TEST_F(InputTest, DownAndUpBetweenTwoFramesAreBothSeenInOneFrame) {
    input.queue(key(true, SDLK_k));
    input.queue(key(false, SDLK_k));
    frames(1);
    EXPECT_TRUE(input.keyPressed(SDLK_k));
    EXPECT_TRUE(input.keyReleased(SDLK_k));
    EXPECT_FALSE(input.keyHeld(SDLK_k));
}

// Code 0 is what keyFromName returns for "none", an empty name and an unknown name. Even a queued
// event with that code must leave no trace, so an unbound key can be polled like any other.
TEST_F(InputTest, KeyZeroNeverFires) {
    input.queue(key(true, 0));
    frames(1);
    EXPECT_FALSE(input.keyPressed(0));
    EXPECT_FALSE(input.keyHeld(0));
    EXPECT_FALSE(input.anyKeyHeld());
}

TEST(InputKeys, NamesMapToKeyCodes) {
    struct Case {
        const char* name;
        KeyCode code;
    };
    // Names ignore the case of the first letter in "Space", and punctuation works both as the
    // character and as a word. Names without a key give 0 rather than an error.
    for (Case c : {Case{"space", SDLK_SPACE}, Case{"Space", SDLK_SPACE}, Case{"k", SDLK_k}, Case{";", SDLK_SEMICOLON},
                   Case{"semicolon", SDLK_SEMICOLON}, Case{"quote", SDLK_QUOTE}, Case{",", SDLK_COMMA},
                   Case{"left", SDLK_LEFT}, Case{"escape", SDLK_ESCAPE}, Case{"none", 0}, Case{"", 0},
                   Case{"no such key", 0}})
        EXPECT_EQ(Input::keyFromName(c.name), c.code) << c.name;
}

TEST_F(InputTest, TwoFingersAreTrackedApartAndTheFirstIsThePointer) {
    input.queue(pointer(Down, 1, {100, 600}));
    frames(1);
    input.queue(pointer(Down, 2, {1100, 600}));
    // Both events fall in one frame: finger 2 begins while finger 1 moves from (100, 600) to (120,
    // 590), a delta of (20, -10).
    input.queue(pointer(Move, 1, {120, 590}));
    frames(1);
    ASSERT_EQ(input.touches().size(), 2u);
    const Touch* a = input.touch(1);
    const Touch* b = input.touch(2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->phase, TouchPhase::Moved);
    EXPECT_EQ(a->deltaPosition, (Vec2{20, -10}));
    EXPECT_EQ(b->phase, TouchPhase::Began);
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_FALSE(input.pointerPressed()) << "the second finger is not a new press of the first pointer";
    EXPECT_EQ(input.pointerPosition(), (Vec2{120, 590}));
    // Lifting the second finger must not release the pointer, which follows finger 1. The ended
    // touch stays listed for this frame so that its phase can be read; finger 1 had no event, so
    // it is Stationary.
    input.queue(pointer(Up, 2, {1100, 600}));
    frames(1);
    EXPECT_EQ(input.touch(2)->phase, TouchPhase::Ended);
    EXPECT_EQ(input.touch(1)->phase, TouchPhase::Stationary);
    EXPECT_FALSE(input.pointerReleased());
    frames(1);
    EXPECT_EQ(input.touch(2), nullptr) << "ended touches go the frame after";
    input.queue(pointer(Up, 1, {120, 590}));
    frames(1);
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(InputTest, LosingFocusReleasesEverything) {
    input.queue(key(true, SDLK_LEFT));
    input.queue(pointer(Down, 3, {10, 10}));
    frames(1);
    InputEvent lost;
    // The up events of held keys may go to another window once focus is gone, so this one event
    // ends them all. The key gives an ordinary release, but the touch ends as Canceled, not Ended,
    // so game code can tell it from a lifted finger.
    lost.type = InputEvent::Type::FocusLost;
    input.queue(lost);
    frames(1);
    EXPECT_TRUE(input.keyReleased(SDLK_LEFT));
    EXPECT_FALSE(input.keyHeld(SDLK_LEFT));
    EXPECT_EQ(input.touch(3)->phase, TouchPhase::Canceled);
    EXPECT_FALSE(input.anyKeyHeld());
}

TEST_F(InputTest, SdlEventsBecomeOneEventEachWithoutSyntheticDuplicates) {
    // SDL gives finger positions as fractions of the window, so feed needs this mapping: (0.5,
    // 0.25) becomes (640, 180). Mouse positions are already in pixels and come through as (50,
    // 60).
    auto toScreen = [](Vec2 n) { return Vec2{n.x * 1280, n.y * 720}; };
    SDL_Event e;
    // SDL_Event is a union, so clearing all of it keeps fields the test does not set from holding
    // leftover bytes.
    std::memset(&e, 0, sizeof e);
    // The mouse is one finger.
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = 50;
    e.button.y = 60;
    input.feed(e, toScreen);
    // A mouse event SDL made from a touch is dropped...
    e.button.which = SDL_TOUCH_MOUSEID;
    input.feed(e, toScreen);
    // ...and so is a touch SDL made from the mouse.
    SDL_Event f;
    std::memset(&f, 0, sizeof f);
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = SDL_MOUSE_TOUCHID;
    f.tfinger.fingerId = 9;
    input.feed(f, toScreen);
    // A real finger counts, mapped to screen pixels.
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 4;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    input.feed(f, toScreen);
    // Key repeats are not presses.
    SDL_Event k;
    std::memset(&k, 0, sizeof k);
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_a;
    k.key.repeat = 1;
    input.feed(k, toScreen);
    SDL_Event t;
    std::memset(&t, 0, sizeof t);
    t.type = SDL_TEXTINPUT;
    std::strcpy(t.text.text, "é!");
    input.feed(t, toScreen);
    frames(1);
    // One touch is the mouse and one is finger 4. Finger 9, which claims to come from the mouse,
    // would make a third.
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touch(Input::kMouseFinger)->position, (Vec2{50, 60}));
    ASSERT_NE(input.touch(4), nullptr);
    EXPECT_EQ(input.touch(4)->position, (Vec2{640, 180}));
    EXPECT_FALSE(input.keyPressed(SDLK_a));
    EXPECT_EQ(input.textInput(), "é!");
    frames(1);
    EXPECT_EQ(input.textInput(), "") << "text is for one frame";
}

// Moves by the held arrow keys at a speed, plus a random wobble from the run's generator, and
// teleports to a touch: every kind of input and the seeded random reach its position.
class Walker : public Component {
    ENG_COMPONENT(Walker)
public:
    void update() override {
        // There is no null check, so an Input must exist whenever the engine ticks a Walker.
        Input* in = Input::current();
        float dx = 0;
        if (in->keyHeld(SDLK_RIGHT)) dx += 1;
        if (in->keyHeld(SDLK_LEFT)) dx -= 1;
        // This has to come before the position is read below, or the final setPosition would undo
        // the step up.
        if (in->keyPressed(SDLK_SPACE)) transform().translate({0, 1, 0});
        Vec3 p = transform().position();
        // A random number is drawn each frame, even with no key held, so a playback with a
        // different seed or one extra frame drifts away from the recording.
        p.x += dx * 3.3f * Time::deltaTime() + Engine::current().random().range(-0.01f, 0.01f);
        // A press replaces the whole position, dropping this frame's walk and wobble. The script's
        // touch at (333.25, 111.5) puts the walker at (3.3325, 1.115, 0).
        if (in->pointerPressed()) p = {in->pointerPosition().x / 100, in->pointerPosition().y / 100, 0};
        transform().setPosition(p);
    }
};
void Walker::describe(TypeBuilder<Walker>&) {}
ENG_REGISTER_COMPONENT(Walker)

struct Step {
    float dt;
    std::vector<InputEvent> events;
};

// Runs the script in a fresh engine and returns the walker's position after each step, so the
// result has one entry per step. An empty recordTo runs without recording.
std::vector<Vec3> runScript(const std::vector<Step>& script, const std::string& recordTo) {
    Engine engine(EngineConfig{42});
    Input input(engine);
    // The seed written to the file must be the one the engine was built with, since playback
    // builds its engine from the file.
    if (!recordTo.empty()) input.record(recordTo, 42);
    auto& o = engine.activeScene().createObject("walker");
    o.addComponent<Walker>();
    std::vector<Vec3> path;
    for (const Step& s : script) {
        // The order matters: events are queued, beginFrame turns them into this frame's state, and
        // tick lets the walker read it. Swapping the last two would show the walker the state of
        // the frame before.
        for (auto& e : s.events) input.queue(e);
        input.beginFrame(s.dt);
        engine.tick(s.dt);
        path.push_back(o.transform().position());
    }
    // Ends the recording before the caller opens the file for playback.
    input.stopRecording();
    return path;
}

// Mirrors runScript, but queues no events itself: they come from the file, along with the frame
// times.
std::vector<Vec3> replay(const std::string& file) {
    std::optional<uint64_t> seed;
    {
        // An engine takes its seed when it is built, yet the seed is in the file. A throwaway
        // engine and input read it first, then the file is opened again for the real run.
        Engine probe;
        Input reader(probe);
        EXPECT_TRUE(reader.play(file));
        seed = reader.recordedSeed();
    }
    Engine engine(EngineConfig{seed.value_or(0)});
    Input input(engine);
    EXPECT_TRUE(input.play(file));
    auto& o = engine.activeScene().createObject("walker");
    o.addComponent<Walker>();
    std::vector<Vec3> path;
    // An empty step marks the end of the recording. The recorded time goes to both calls, as in
    // runScript, so movement scaled by deltaTime comes out the same.
    while (auto dt = input.nextRecordedStep()) {
        input.beginFrame(*dt);
        engine.tick(*dt);
        path.push_back(o.transform().position());
    }
    return path;
}

TEST(InputRecording, PlaybackReproducesTheRecordedRunExactly) {
    // The process id keeps test processes running at the same time from writing to one file.
    std::string file = (std::filesystem::temp_directory_path() / ("input-recording-" + std::to_string(::getpid()) + ".txt")).string();
    // Uneven frame times, as a real desktop run has.
    std::vector<Step> script;
    for (int i = 0; i < 120; ++i) {
        // The times cycle through 1/60, 0.0171 and 0.0153 seconds. 1/60 has no exact float, so a
        // file that rounded its numbers would fail the bitwise comparison.
        Step s{i % 3 == 0 ? 1.0f / 60 : (i % 3 == 1 ? 0.0171f : 0.0153f), {}};
        if (i == 5) s.events.push_back(key(true, SDLK_RIGHT));
        if (i == 40) s.events.push_back(key(false, SDLK_RIGHT));
        // Press and release share a frame, so the recording must keep both events and not just the
        // key's final state.
        if (i == 41) s.events = {key(true, SDLK_SPACE), key(false, SDLK_SPACE)};
        if (i == 50) s.events.push_back(key(true, SDLK_LEFT));
        if (i == 70) s.events.push_back(pointer(Down, 7, {333.25f, 111.5f}));
        if (i == 71) s.events.push_back(pointer(Up, 7, {333.25f, 111.5f}));
        if (i == 90) s.events.push_back(key(false, SDLK_LEFT));
        script.push_back(s);
    }
    auto recorded = runScript(script, file);
    auto played = replay(file);
    // Stops here on a mismatch, since the loop indexes both paths by the length of the recorded
    // one.
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        // Bit for bit, not nearly.
        EXPECT_EQ(std::memcmp(&played[i], &recorded[i], sizeof(Vec3)), 0) << "frame " << i;
    }
    // Guards against two equal paths that never moved. Right is held over frames 5 to 39, about
    // 0.57 s at 3.3 units/s, or 1.9 units, while the wobble adds at most 0.35.
    EXPECT_NE(recorded[39].x, recorded[4].x) << "the script moved the walker";
    std::filesystem::remove(file);
}

TEST(InputRecording, TheRecordingNamesTheSceneItStartedIn) {
    std::string file = (std::filesystem::temp_directory_path() / ("input-scene-" + std::to_string(::getpid()) + ".txt")).string();
    {
        Engine e;
        Input in(e);
        ASSERT_TRUE(in.record(file, 7, "Level 1"));
        in.beginFrame(1.0f / 60);
        in.stopRecording();
    }
    // A fresh engine and input, so the scene name and seed can have come from nowhere but the
    // file.
    Engine e;
    Input in(e);
    ASSERT_TRUE(in.play(file));
    EXPECT_EQ(in.recordedScene(), "Level 1") << "a name with a space survives";
    EXPECT_EQ(in.recordedSeed(), 7u);
    std::filesystem::remove(file);
}

TEST(InputRecording, MalformedRecordingsAreRefusedNamingTheFileAndLine) {
    std::string file = (std::filesystem::temp_directory_path() / ("input-bad-" + std::to_string(::getpid()) + ".txt")).string();
    struct Case {
        const char* text;
        const char* message;
    };
    for (Case c : {Case{"hello\n", "line 1: not an input recording"},
                   Case{"platformer-input 1\nkey_down 32\n", "line 2: an event before the first frame"},
                   Case{"platformer-input 1\nframe 0x1p-6\nkey_down space\n", "line 3: expected: key_down <key code>"},
                   Case{"platformer-input 1\nframe -1\n", "line 2: expected: frame <seconds>"},
                   Case{"platformer-input 1\nframe 0.016\npointer_down 1 2\n", "line 3: expected: pointer_down"},
                   Case{"platformer-input 1\nframe 0.016\ntext zz\n", "line 3: expected: text"},
                   Case{"platformer-input 1\nframe 0.016\njump\n", "line 3: unknown line 'jump'"},
                   Case{"platformer-input 1\nframe 0.016\nscene Level 1\n", "line 3: expected: scene <name>, before"}}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // play opens the file. Opening it again truncates the previous case.
        std::ofstream(file) << c.text;
        LogRecorder log;
        Engine e;
        Input in(e);
        EXPECT_FALSE(in.play(file)) << c.text;
        EXPECT_TRUE(log.contains(file)) << c.text;
        EXPECT_TRUE(log.contains(c.message)) << c.text << (log.lines.empty() ? "" : log.lines.back());
        // A refused file must not leave the input half in playback.
        EXPECT_FALSE(in.playing());
    }
    std::filesystem::remove(file);
}

} // namespace
} // namespace test
