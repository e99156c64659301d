#pragma once
// The game's run loop: a window (or headless surface), the renderer, input and audio joined to an
// engine, the scenes table loaded and a first scene opened, then frames until the window closes
// (or N frames headless, optionally saving a screenshot, recording or replaying input).
//
// Keys on desktop: F11 full screen, F3 the physics debug view.
//
// Command line:
//   --headless              draw with the software renderer, silent audio, fixed frame time
//   --frames N              stop after N frames (headless default 1)
//   --screenshot out.png    save the last frame
//   --scene Name            the first scene (default: "Start", which goes on to the game)
//   --fullscreen            desktop full screen
//   --size WxH              window size (also the headless aspect)
//   --fps N                 target frame rate (default 60)
//   --seed N                the random seed
//   --record file           write the input of this run
//   --replay file           play recorded input (implies --headless unless --window is given)
//   --window                with --replay: show it in a window
//   --save file|memory      where progress is saved (default: the user's data directory;
//                           headless runs keep it in memory so tests never touch a player's saves)
#include "platform/window/Window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct AppConfig {
    WindowConfig window;
    int frames = -1; // -1: until closed (headless: 1)
    std::string screenshot;
    std::string scene;
    std::string scenesTable = "scenes/scenes.json";
    int targetFps = 60;
    uint64_t seed = 1;
    std::string record, replay;
    std::string save; // empty: the default for the mode

    // nullopt (with the reason in error) on a bad command line.
    static std::optional<AppConfig> parse(const std::vector<std::string>& args, std::string& error);
};

class App {
public:
    // Runs the game; the process exit code.
    static int run(const AppConfig& config);
};

} // namespace eng
