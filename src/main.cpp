/*
 * Turns the command line into a configuration and runs the application with it; the application's
 * result becomes the exit code.
 */
#include "platform/app/App.h"
#include "platform/log/Log.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const char* usage = "usage: platformer [--headless] [--frames N] [--screenshot out.png] [--scene Name] [--fullscreen] "
                        "[--size WxH] [--fps N] [--seed N] [--record file] [--replay file [--window]] [--save file|memory]";
    // Help counts only as the sole argument; beside others it goes to the parser.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n", usage);
        return 0;
    }
    std::string error;
    auto config = eng::AppConfig::parse(args, error);
    if (!config) {
        eng::Log::error("{}", error);
        eng::Log::error("{}", usage);
        return 2;
    }
    return eng::App::run(*config);
}
