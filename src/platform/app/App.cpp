/*
 * Turns command line words into an AppConfig, then builds the platform around one Engine and
 * drives it frame by frame. App::run opens the log and the store first, then the window, then the
 * engine and what hangs on it, and last the scenes. Each turn of the loop feeds SDL events to
 * Input, settles how long the frame lasts, and ticks the engine with that time. The time comes
 * from a recording, a fixed step or the clock, which is how replays and headless runs stay
 * independent of the machine's speed. Failures before the loop end the run with exit code 1.
 */
#include "platform/app/App.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/app/PhysicsDebugOverlay.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <charconv>

namespace eng {
namespace {
// Succeeds only if the whole string is one number in range: "12" passes, while "", "12x", " 12"
// and "+12" fail.
bool toInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
} // namespace

// Reads the options from left to right and gives up at the first bad one. An option given twice
// keeps its last value. Rules that depend on several options wait until the loop is over, so their
// order on the command line doesn't matter.
std::optional<AppConfig> AppConfig::parse(const std::vector<std::string>& args, std::string& error) {
    AppConfig c;
    bool window = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i past the value so the loop doesn't read it as an option. The reference a still
        // points at the option itself, so later error messages name the option and not its value.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        // Both limits are inclusive. They also keep the casts to int at the call sites from losing
        // digits.
        auto number = [&](long long lo, long long hi) -> std::optional<long long> {
            auto v = value();
            long long n = 0;
            if (!v) return std::nullopt;
            if (!toInt(*v, n) || n < lo || n > hi) {
                error = a + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi);
                return std::nullopt;
            }
            return n;
        };
        if (a == "--headless") c.window.headless = true;
        else if (a == "--fullscreen") c.window.fullscreen = true;
        else if (a == "--window") window = true;
        else if (a == "--frames") {
            auto n = number(1, 100000000);
            if (!n) return std::nullopt;
            c.frames = int(*n);
        } else if (a == "--fps") {
            auto n = number(1, 1000);
            if (!n) return std::nullopt;
            c.targetFps = int(*n);
        } else if (a == "--seed") {
            auto n = number(0, (1ll << 62));
            if (!n) return std::nullopt;
            c.seed = uint64_t(*n);
        } else if (a == "--size") {
            auto v = value();
            if (!v) return std::nullopt;
            auto x = v->find('x');
            long long w = 0, h = 0;
            // "1280x720" splits at index 4 into "1280" and "720". The npos test must come first,
            // since npos + 1 wraps to 0 and would read the whole text as the height. A second x,
            // as in "640x480x2", fails because toInt must use up all of "480x2".
            if (x == std::string::npos || !toInt(v->substr(0, x), w) || !toInt(v->substr(x + 1), h) || w < 64 || h < 64 ||
                w > 16384 || h > 16384) {
                error = "--size needs WIDTHxHEIGHT, e.g. 1280x720";
                return std::nullopt;
            }
            c.window.windowWidth = int(w);
            c.window.windowHeight = int(h);
        } else if (a == "--screenshot" || a == "--scene" || a == "--record" || a == "--replay" || a == "--save") {
            auto v = value();
            if (!v) return std::nullopt;
            (a == "--screenshot" ? c.screenshot
             : a == "--scene"    ? c.scene
             : a == "--record"   ? c.record
             : a == "--replay"   ? c.replay
                                 : c.save) = *v;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // --window only cancels the headless mode that a replay implies; an explicit --headless still
    // holds.
    if (!c.replay.empty() && !window) c.window.headless = true;
    // A headless replay keeps frames at -1, so it runs to the end of its recording instead of
    // stopping after one frame.
    if (c.window.headless && c.frames < 0 && c.replay.empty()) c.frames = 1;
    return c;
}

namespace {
// Progress goes to the player's data directory, except in headless runs (tests, replays, benchmarks),
// which must never read or change a player's saves unless a file is named.
void openSavedStore(const AppConfig& config) {
    // The word "memory" selects the memory store in windowed runs too. A named file wins over the
    // headless default: --headless --save run.db opens run.db.
    std::string where = config.save;
    if (where.empty() && config.window.headless) where = "memory";
    if (where == "memory") {
        Store::setCurrent(std::make_unique<MemoryStore>());
        return;
    }
    Store::setCurrent(SqliteStore::open(where.empty() ? SqliteStore::defaultFile() : std::filesystem::path(where)));
}

// Without a data directory no log file is set and the run goes on.
void openLogFile(const AppConfig& config) {
    if (config.window.headless) return;
    std::error_code ec;
    std::filesystem::path dir = DataDirectory::create();
    if (!dir.empty()) Log::setFile((dir / "platformer.log").string());
}
} // namespace

int App::run(const AppConfig& config) {
    openLogFile(config);
    openSavedStore(config);
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::error("cannot start SDL: {}", SDL_GetError());
        return 1;
    }
    auto window = Window::create(config.window);
    if (!window) {
        SDL_Quit();
        return 1;
    }
    uint64_t seed = config.seed;
    Input* inputPtr = nullptr;
    std::string replayScene; // a replay opens the scene its run started in
    {
        // The seed of a replay comes from the recording, so the engine must be made after reading it.
        std::optional<uint64_t> replaySeed;
        // A scratch engine and reader fetch the seed and scene, then go away with this block. The
        // real Input opens the same recording again further down.
        if (!config.replay.empty()) {
            Engine tmp;
            Input reader(tmp);
            if (!reader.play(config.replay)) return 1;
            replaySeed = reader.recordedSeed();
            replayScene = reader.recordedScene();
        }
        // A recorded seed overrides --seed, because the recorded input fits only the run that was
        // made with it.
        if (replaySeed) seed = *replaySeed;
    }
    // These outlive the engine: its teardown of the last scene still talks to them.
    AnimationSystem animation;
    TweenSystem tweens;
    UiSystem ui;
    EngineConfig ec;
    ec.seed = seed;
    // Locals are destroyed in reverse order, so the renderer, input, audio, physics and overlay,
    // which were built with this engine, go before it does. Keep them declared below it.
    Engine engine(ec);
    Time::setTargetFrameRate(config.targetFps);
    Renderer renderer(*window, engine);
    Input input(engine);
    inputPtr = &input;
    Audio audio(config.window.headless, engine);
    PhysicsWorld physics(engine);
    PhysicsDebugOverlay physicsOverlay(engine, renderer, physics);
    // The physics overlay isn't added here because its constructor registers it with the engine.
    engine.addSystem(&animation);
    engine.addSystem(&tweens);
    engine.addSystem(&ui); // after Input: it reads this frame's touches
    if (!config.replay.empty() && !input.play(config.replay)) return 1;
    // --scene wins over the recorded scene, and "Start" is the last resort. The name chosen here
    // is also what a new recording stores along with the seed, so a replay can begin in the same
    // place.
    std::string first = !config.scene.empty() ? config.scene : !replayScene.empty() ? replayScene : std::string("Start");
    if (!config.record.empty() && !input.record(config.record, seed, first)) return 1;

    // A missing table is only logged; whether the run can go on is decided by loading the first
    // scene below.
    if (!engine.scenes().loadTable(config.scenesTable)) Log::error("no scenes table {}", config.scenesTable);
    if (!engine.scenes().load(first)) {
        Log::error("cannot open the scene '{}'", first);
        return 1;
    }

    // Seconds per frame for headless runs without a recording: --fps 50 gives 0.02, however long a
    // frame really takes.
    const float fixedStep = 1.0f / float(config.targetFps);
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    int frame = 0;
    auto toScreen = [&](Vec2 n) { return window->normalizedToScreen(n); };
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            // Events the window handles stop here, except focus loss, which Input must hear about
            // as well.
            if (window->handleEvent(e)) {
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) inputPtr->feed(e, toScreen);
                continue;
            }
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                // Starts from the command line's mode at the first press and flips from there:
                // after --fullscreen, the first F11 goes to a window. Key repeats are ignored, so
                // holding the key switches once.
                static bool full = config.window.fullscreen;
                full = !full;
                window->setFullscreen(full);
            }
            inputPtr->feed(e, toScreen);
        }
        // Leaves before the tick, so no further frame runs once the close event has been seen.
        if (!running) break;
        float dt = fixedStep;
        // A recording decides the step even when it is shown in a window, so the game sees the
        // same frame times as in the recorded run.
        if (input.playing()) {
            auto step = input.nextRecordedStep();
            if (!step) break; // the recording is over
            dt = *step;
        } else if (!config.window.headless) {
            Uint64 now = SDL_GetPerformanceCounter();
            dt = float(double(now - last) / double(freq));
            // Marks the start of this frame, both for the next measurement and for the pacing at
            // the end of the loop.
            last = now;
        }
        // Must come before the tick, so that the systems and components see this frame's input.
        input.beginFrame(dt);
        engine.tick(dt);
        ++frame;
        // With --frames 1 the count reaches 1 after the first tick and the loop ends. The default
        // of -1 never stops it.
        if (config.frames > 0 && frame >= config.frames) running = false;
        if (!config.window.headless) {
            // Pace to the target frame rate when vsync does not.
            int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : config.targetFps;
            // At 60 fps the budget is about 16.7 ms; a frame that took 10 ms waits 6 ms, as the
            // cast drops the fraction. The rate is read anew each frame, so a change through Time
            // takes effect at once.
            double budget = 1.0 / fps;
            double spent = double(SDL_GetPerformanceCounter() - last) / double(freq);
            if (spent < budget) SDL_Delay(Uint32((budget - spent) * 1000));
        }
    }
    // Runs after the loop, so the picture is of the last frame. A failed save shows in the exit
    // code, where a script can notice it.
    if (!config.screenshot.empty()) {
        if (!renderer.saveScreenshot(config.screenshot)) return 1;
        Log::info("screenshot saved to {}", config.screenshot);
    }
    input.stopRecording();
    return 0;
}

} // namespace eng
