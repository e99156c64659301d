/*
 * Turns SDL events into the key, touch, pointer and text state of one frame, and can record that
 * stream to a text file or replay it. feed() translates events and queue() stores them; the state
 * changes only in pollInput(), which drops last frame's presses and releases and then applies the
 * waiting events, or those of the next recorded frame during a replay. While recording,
 * beginFrame() has to run before pollInput(), because the events belong under their frame line and
 * play() refuses an event that has none.
 */
#include "platform/input/Input.h"

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace eng {
namespace {
Input* g_input = nullptr;

// These words are the event keywords of the recording format. play() compares against the same
// spellings, so changing one here alone makes new recordings unreadable.
const char* typeName(InputEvent::Type t) {
    switch (t) {
    case InputEvent::Type::KeyDown: return "key_down";
    case InputEvent::Type::KeyUp: return "key_up";
    case InputEvent::Type::PointerDown: return "pointer_down";
    case InputEvent::Type::PointerMove: return "pointer_move";
    case InputEvent::Type::PointerUp: return "pointer_up";
    case InputEvent::Type::Text: return "text";
    case InputEvent::Type::FocusLost: return "focus_lost";
    }
    return "?";
}

// Hexadecimal floating point writes the exact binary value, so a replay gets the same float back:
// 0.5 is written as 0x1p-1. Rounded decimals could make a replay drift.
std::string hexFloat(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", double(v));
    return buf;
}
// The whole word must be a finite number; strtod also reads the hexadecimal form hexFloat()
// writes. `out` is left alone on failure.
bool parseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || !std::isfinite(d)) return false;
    out = float(d);
    return true;
}
bool parseInt(const std::string& s, int64_t& out) {
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0') return false;
    out = v;
    return true;
}
// Typed text may hold blanks or line breaks, which would split a line of the recording. As hex it
// stays one word: "a b" becomes 612062.
std::string hexText(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}
// Reverses hexText(), taking lower-case digits only: "61" gives 6 * 16 + 1 = 97, the letter a. On
// a bad digit `out` may already hold the bytes before it, so use it only when this returns true.
bool unhexText(const std::string& s, std::string& out) {
    if (s.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        auto v = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
        int hi = v(s[i]), lo = v(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
    }
    return true;
}
} // namespace

Input::Input() : Input(Engine::current()) {}
// The newest Input becomes the one current() returns. The pointer in g_input does not own it.
Input::Input(Engine& engine) : engine_(&engine) {
    engine_->addSystem(this);
    g_input = this;
}
Input::~Input() {
    stopRecording();
    // The engine may have been destroyed or replaced before this object, so engine_ is used only
    // while it is still the current engine.
    if (Engine::exists() && &Engine::current() == engine_) engine_->removeSystem(this);
    // A newer Input may have taken over; its registration must survive the end of this one.
    if (g_input == this) g_input = nullptr;
}

Input* Input::current() { return g_input; }

// Case does not matter, and aliases are replaced before SDL is asked: "Quote" becomes "'" and
// "Esc" becomes "escape". An empty, unknown or "none" name gives 0, which the key queries report
// as not held, pressed or released.
KeyCode Input::keyFromName(std::string_view name) {
    std::string n(name);
    std::string lower;
    for (char c : n) lower += char(std::tolower(static_cast<unsigned char>(c)));
    if (lower.empty() || lower == "none") return 0;
    static const std::pair<const char*, const char*> aliases[] = {
        {"quote", "'"},     {"semicolon", ";"}, {"comma", ","},          {"period", "."},       {"slash", "/"},
        {"leftarrow", "left"}, {"rightarrow", "right"}, {"uparrow", "up"}, {"downarrow", "down"}, {"esc", "escape"},
        {"enter", "return"}, {"minus", "-"},    {"equals", "="}};
    for (auto& [a, b] : aliases)
        if (lower == a) lower = b;
    SDL_Keycode k = SDL_GetKeyFromName(lower.c_str());
    return k == SDLK_UNKNOWN ? 0 : KeyCode(k);
}

bool Input::keyHeld(KeyCode key) const { return key != 0 && held_.count(key); }
bool Input::keyPressed(KeyCode key) const { return key != 0 && pressed_.count(key); }
bool Input::keyReleased(KeyCode key) const { return key != 0 && released_.count(key); }
// Touches count as well, including the mouse button, which is kept as a touch. An ended touch
// stays in the list until the next pollInput(), hence the phase check.
bool Input::anyKeyHeld() const {
    if (!held_.empty()) return true;
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
    return false;
}

// The result points into touches_, so it must not be kept past the next pollInput(), which may
// move or erase entries.
const Touch* Input::touch(int64_t id) const {
    for (auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

// firstPointer_ keeps its id after the touch has ended, so the id alone does not prove that the
// pointer is down. The touch must still be listed and be in a live phase.
bool Input::pointerHeld() const {
    if (!hasFirstPointer_) return false;
    const Touch* t = touch(firstPointer_);
    return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}
bool Input::pointerPressed() const { return firstPressed_; }
bool Input::pointerReleased() const { return firstReleased_; }

// The flag changes even when SDL video is not running, so the state can be followed without a
// window.
void Input::startTextInput() {
    textActive_ = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}
void Input::stopTextInput() {
    textActive_ = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

// Events wait here until the next pollInput(); during a replay they are discarded there.
void Input::queue(InputEvent event) { pending_.push_back(std::move(event)); }

void Input::feed(const SDL_Event& e, const std::function<Vec2(Vec2)>& normalizedToScreen) {
    InputEvent ev;
    switch (e.type) {
    case SDL_KEYDOWN:
        // apply() drops a repeat while the key is held, but after a focus loss has emptied held_ a
        // repeat would count as a fresh press.
        if (e.key.repeat) return;
        ev.type = InputEvent::Type::KeyDown;
        ev.key = e.key.keysym.sym;
        break;
    case SDL_KEYUP:
        ev.type = InputEvent::Type::KeyUp;
        ev.key = e.key.keysym.sym;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL can also report a finger as a mouse. Taking both would turn one finger into two
        // pointers.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
        ev.pointer = kMouseFinger;
        ev.position = {float(e.button.x), float(e.button.y)};
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        ev.type = InputEvent::Type::PointerMove;
        ev.pointer = kMouseFinger;
        ev.position = {float(e.motion.x), float(e.motion.y)};
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // The opposite case: a touch that SDL made from the mouse, which the mouse events already
        // cover.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
        ev.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                  : e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                           : InputEvent::Type::PointerMove;
        // Finger ids are small and reused; keep them clear of the mouse's id.
        ev.pointer = int64_t(e.tfinger.fingerId) & 0x7fffffffffffll;
        // SDL gives finger positions as fractions of the window, while mouse positions are in
        // window coordinates. Without a converter the fractions are passed on as they are.
        ev.position = normalizedToScreen ? normalizedToScreen({e.tfinger.x, e.tfinger.y}) : Vec2{e.tfinger.x, e.tfinger.y};
        break;
    case SDL_TEXTINPUT:
        ev.type = InputEvent::Type::Text;
        ev.text = e.text.text;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
        ev.type = InputEvent::Type::FocusLost;
        break;
    default: return;
    }
    queue(std::move(ev));
}

// Applies one event to the state of the current frame, live or replayed. Because presses and
// releases are kept in their own sets, a key that goes down and up within one frame shows as both
// pressed and released, though it is no longer held.
void Input::apply(const InputEvent& e) {
    switch (e.type) {
    case InputEvent::Type::KeyDown:
        if (e.key == 0 || held_.count(e.key)) return;
        held_.insert(e.key);
        pressed_.insert(e.key);
        break;
    case InputEvent::Type::KeyUp:
        // A key that is not held gives no release. This covers the real key-up that arrives after
        // a focus loss has already released the key.
        if (!held_.erase(e.key)) return;
        released_.insert(e.key);
        break;
    case InputEvent::Type::PointerDown: {
        if (const Touch* t = touch(e.pointer); t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) return;
        // A finger that ended and came back within one frame starts a fresh touch.
        touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.pointer; }),
                       touches_.end());
        // The first pointer is taken only when none is held. With finger 1 down, finger 2 is just
        // another touch; if finger 1 lifts, finger 2 does not take its place, and the next finger
        // to land does.
        if (!pointerHeld()) {
            firstPointer_ = e.pointer;
            hasFirstPointer_ = true;
            firstPressed_ = true;
        }
        touches_.push_back({e.pointer, e.position, {}, e.position, TouchPhase::Began});
        if (firstPointer_ == e.pointer) pointerPosition_ = e.position;
        break;
    }
    case InputEvent::Type::PointerMove:
        for (auto& t : touches_)
            if (t.id == e.pointer && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
                // Several moves in a frame add up: from x 10 to 14 to 20 gives a delta of 4 + 6 =
                // 10.
                t.deltaPosition += e.position - t.position;
                t.position = e.position;
                // A touch that began in this frame keeps that phase, or code that looks once per
                // frame would miss its start.
                if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            }
        // With no pointer held, the position follows a hovering mouse. While one is held, other
        // fingers cannot pull it away.
        if (!pointerHeld() || firstPointer_ == e.pointer) pointerPosition_ = e.position;
        break;
    case InputEvent::Type::PointerUp:
        // The touch is marked, not erased, so that this frame can still see where it ended.
        // pollInput() removes it in the next one.
        for (auto& t : touches_)
            if (t.id == e.pointer && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
                t.deltaPosition += e.position - t.position;
                t.position = e.position;
                t.phase = TouchPhase::Ended;
                if (hasFirstPointer_ && firstPointer_ == e.pointer) {
                    firstReleased_ = true;
                    pointerPosition_ = e.position;
                }
            }
        break;
    case InputEvent::Type::Text: text_ += e.text; break;
    case InputEvent::Type::FocusLost:
        // Without focus the window may not receive the key-ups, and keys would stay stuck. Each
        // held key is therefore released here, before held_ is emptied, and live touches are
        // canceled.
        for (KeyCode k : held_) released_.insert(k);
        held_.clear();
        for (auto& t : touches_)
            if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
                t.phase = TouchPhase::Canceled;
                if (hasFirstPointer_ && firstPointer_ == t.id) firstReleased_ = true;
            }
        break;
    }
}

void Input::pollInput() {
    // What happened last frame is over.
    pressed_.clear();
    released_.clear();
    text_.clear();
    firstPressed_ = firstReleased_ = false;
    // Finished touches must go before the loop below, which sets every remaining phase to
    // Stationary and would bring them back to life.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    std::vector<InputEvent> events;
    // Each recorded frame is used up by one call. After the last one playback_ stays set, so the
    // state gets no further events and live input remains shut out.
    if (playback_) {
        if (playback_->next < playback_->frames.size()) events = std::move(playback_->frames[playback_->next++].events);
        pending_.clear(); // a replay hears nothing but the recording
    } else {
        events.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
        pending_.clear();
    }
    // Events are written even if apply() ignored them. A replay sends them through apply() again,
    // in the same order, and it makes the same choices.
    for (auto& e : events) {
        apply(e);
        if (recording_) writeEvent(e);
    }
}

void Input::endFrame() {
    // Flushing each frame hands its lines to the system, so a later crash of the program does not
    // lose them.
    if (recording_) recording_->flush();
}

// Needs an open recording, which pollInput() checks first. The order of the fields must match what
// play() expects.
void Input::writeEvent(const InputEvent& e) {
    std::ostream& o = *recording_;
    o << typeName(e.type);
    switch (e.type) {
    case InputEvent::Type::KeyDown:
    case InputEvent::Type::KeyUp: o << ' ' << e.key; break;
    case InputEvent::Type::PointerDown:
    case InputEvent::Type::PointerMove:
    case InputEvent::Type::PointerUp: o << ' ' << e.pointer << ' ' << hexFloat(e.position.x) << ' ' << hexFloat(e.position.y); break;
    case InputEvent::Type::Text: o << ' ' << hexText(e.text); break;
    case InputEvent::Type::FocusLost: break;
    }
    o << '\n';
}

// An existing file is overwritten. If the file cannot be opened, a recording already running
// carries on; otherwise the new one replaces it once its header is written.
bool Input::record(const std::string& path, uint64_t seed, const std::string& scene) {
    auto f = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*f) {
        Log::error("input recording {}: cannot write", path);
        return false;
    }
    *f << "platformer-input 1\n";
    *f << "seed " << seed << "\n";
    // A scene name is the rest of its line; one that cannot be written on one line is left out.
    if (!scene.empty() && scene.find_first_of("\r\n") == std::string::npos) *f << "scene " << scene << "\n";
    recording_ = std::move(f);
    recordedFrame_ = 0;
    return true;
}

void Input::stopRecording() {
    if (recording_) recording_->flush();
    recording_.reset();
}

// The step length is stored with the events so that a replay can run with the same time steps.
void Input::beginFrame(float dt) {
    if (recording_) {
        *recording_ << "frame " << hexFloat(dt) << '\n';
        ++recordedFrame_;
    }
}

// Only looks at the step; pollInput() moves on to the next frame. Ask before pollInput(), or the
// answer belongs to the frame after. Empty when nothing is loaded or all frames are used.
std::optional<float> Input::nextRecordedStep() const {
    if (!playback_ || playback_->next >= playback_->frames.size()) return std::nullopt;
    return playback_->frames[playback_->next].dt;
}

// False when no recording is loaded, so it cannot be read as "not replaying".
bool Input::playbackFinished() const { return playback_ && playback_->next >= playback_->frames.size(); }

// Reads the whole file into local variables and stores them only at the end, so a bad line leaves
// any earlier playback, seed and scene as they were.
bool Input::play(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error("input recording {}: cannot read", path);
        return false;
    }
    Playback pb;
    std::optional<uint64_t> seed;
    std::string scene;
    std::string line;
    int n = 0;
    auto fail = [&](const std::string& why) {
        Log::error("input recording {} line {}: {}", path, n, why);
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::vector<std::string> w;
        for (std::string s; ss >> s;) w.push_back(s);
        if (n == 1 || (pb.frames.empty() && w[0] == "platformer-input")) {
            if (w.size() != 2 || w[0] != "platformer-input" || w[1] != "1")
                return fail("not an input recording (expected \"platformer-input 1\")");
            continue;
        }
        const std::string& k = w[0];
        if (k == "seed") {
            char* end = nullptr;
            // strtoull would accept a minus sign and wrap the number round to a huge one, so it is
            // refused beforehand.
            if (w.size() != 2 || w[1][0] == '-') return fail("expected: seed <number>");
            unsigned long long v = std::strtoull(w[1].c_str(), &end, 10);
            if (*end != '\0') return fail("expected: seed <number>");
            seed = uint64_t(v);
            continue;
        }
        if (k == "scene") {
            if (w.size() < 2 || !pb.frames.empty()) return fail("expected: scene <name>, before the first frame");
            // Skips the five letters and one blank and takes the rest from the raw line, since the
            // split words would lose the spacing: "scene Level 2" gives "Level 2".
            scene = line.substr(line.find("scene") + 6);
            continue;
        }
        if (k == "frame") {
            float dt;
            // A step of 0 is valid; negative steps and those above 10 seconds are refused as
            // damaged data.
            if (w.size() != 2 || !parseFloat(w[1], dt) || dt < 0 || dt > 10) return fail("expected: frame <seconds>");
            pb.frames.push_back({dt, {}});
            continue;
        }
        // Events are attached to the latest frame, so there must be one by now; back() on an empty
        // list would be undefined.
        if (pb.frames.empty()) return fail("an event before the first frame line");
        InputEvent e;
        if (k == "key_down" || k == "key_up") {
            int64_t v;
            if (w.size() != 2 || !parseInt(w[1], v)) return fail("expected: " + k + " <key code>");
            e.type = k == "key_down" ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            e.key = KeyCode(v);
        } else if (k == "pointer_down" || k == "pointer_move" || k == "pointer_up") {
            int64_t id;
            if (w.size() != 4 || !parseInt(w[1], id) || !parseFloat(w[2], e.position.x) || !parseFloat(w[3], e.position.y))
                return fail("expected: " + k + " <id> <x> <y>");
            e.type = k == "pointer_down" ? InputEvent::Type::PointerDown
                     : k == "pointer_up" ? InputEvent::Type::PointerUp
                                         : InputEvent::Type::PointerMove;
            e.pointer = id;
        } else if (k == "text") {
            e.type = InputEvent::Type::Text;
            if (w.size() != 2 || !unhexText(w[1], e.text)) return fail("expected: text <hex bytes>");
        } else if (k == "focus_lost") {
            e.type = InputEvent::Type::FocusLost;
        } else {
            return fail("unknown line '" + k + "'");
        }
        pb.frames.back().events.push_back(std::move(e));
    }
    if (n == 0) return fail("empty file");
    playback_ = std::move(pb);
    recordedSeed_ = seed;
    recordedScene_ = scene;
    return true;
}

} // namespace eng
