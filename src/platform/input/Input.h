#pragma once
// Keyboard, pointers and touches, and text input, as an EngineSystem polled in the input phase.
// Everything reaches it as InputEvents: from SDL (the window loop calls feed(SDL_Event)), from a
// recording being played back, or from tests (queue). Events queued before a frame's input phase
// take effect in that frame: "pressed" and "released" are true for exactly that frame, and both
// can be true in one frame when a key goes down and up between two frames.
//
// Keys are SDL key codes (SDLK_*); keyFromName("space"), ("k"), (";") for settings; "none" and
// unknown names give 0, which never fires. Pointers are touches: on a desktop the left mouse
// button acts as one finger (id kMouseFinger); synthetic events SDL makes from the other kind are
// dropped, so nothing arrives twice. Positions are render pixels, origin top-left.
//
// Recording: record(path) writes every frame's time step and events to a text file; play(path)
// feeds them back frame by frame (see docs/rendering.md for the format).
#include "platform/math/Vec2.h"
#include "platform/scene/EngineSystem.h"

#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

union SDL_Event;

namespace eng {

class Engine;
using KeyCode = int32_t;

struct InputEvent {
    enum class Type { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Text, FocusLost };
    Type type = Type::KeyDown;
    KeyCode key = 0;         // keys
    int64_t pointer = 0;     // pointers: finger id (kMouseFinger for the mouse)
    Vec2 position;           // pointers, render pixels
    std::string text;        // text (UTF-8)
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int64_t id = 0;
    Vec2 position;
    Vec2 deltaPosition;
    Vec2 startPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input : public EngineSystem {
public:
    static constexpr int64_t kMouseFinger = -1;

    Input();
    explicit Input(Engine& engine);
    ~Input() override;

    // The input of the running game (nullptr when none).
    static Input* current();
    static KeyCode keyFromName(std::string_view name);

    // --- state for this frame ---
    bool keyHeld(KeyCode key) const;
    bool keyPressed(KeyCode key) const;  // went down this frame
    bool keyReleased(KeyCode key) const; // went up this frame
    bool anyKeyHeld() const;             // keys or pointers
    // Touches alive this frame, including ones that ended this frame (phase Ended), by start order.
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* touch(int64_t id) const;
    // The first pointer (the mouse on a desktop, the first finger on a phone).
    bool pointerHeld() const;
    bool pointerPressed() const;
    bool pointerReleased() const;
    Vec2 pointerPosition() const { return pointerPosition_; }
    // Text typed this frame (UTF-8).
    const std::string& textInput() const { return text_; }
    // The soft keyboard / IME on and off (SDL text input).
    void startTextInput();
    void stopTextInput();
    bool textInputActive() const { return textActive_; }

    // --- sources ---
    void queue(InputEvent event);
    // Converts an SDL event (keys, mouse, fingers, text). normalizedToScreen maps finger positions.
    void feed(const SDL_Event& event, const std::function<Vec2(Vec2)>& normalizedToScreen);
    // seed: the run's random seed, written so a replay can start the same generator; scene: the
    // scene the run starts in, so a replay can open it by itself.
    bool record(const std::string& path, uint64_t seed, const std::string& scene = {});
    void stopRecording();
    // Loads a recording; false (logged, naming the file and line) when it is malformed.
    bool play(const std::string& path);
    bool playing() const { return playback_.has_value(); }
    // The time step recorded for the next frame (playback), or nullopt.
    std::optional<float> nextRecordedStep() const;
    bool playbackFinished() const;
    // The seed written in the recording being played, if any.
    std::optional<uint64_t> recordedSeed() const { return recordedSeed_; }
    // The first scene written in the recording being played ("" when it names none).
    const std::string& recordedScene() const { return recordedScene_; }
    // Called by the game loop with the frame's time step before the frame (recording needs it).
    void beginFrame(float dt);

    void pollInput() override;
    void endFrame() override;

private:
    void apply(const InputEvent& e);
    void writeEvent(const InputEvent& e);

    Engine* engine_ = nullptr;
    std::deque<InputEvent> pending_;
    std::unordered_set<KeyCode> held_, pressed_, released_;
    std::vector<Touch> touches_;
    int64_t firstPointer_ = 0;
    bool hasFirstPointer_ = false;
    bool firstPressed_ = false, firstReleased_ = false;
    Vec2 pointerPosition_;
    std::string text_;
    bool textActive_ = false;

    std::unique_ptr<std::ofstream> recording_;
    uint64_t recordedFrame_ = 0;
    struct Playback {
        struct Frame {
            float dt = 0;
            std::vector<InputEvent> events;
        };
        std::vector<Frame> frames;
        size_t next = 0;
    };
    std::optional<Playback> playback_;
    std::optional<uint64_t> recordedSeed_;
    std::string recordedScene_;
};

} // namespace eng
