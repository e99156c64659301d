#include "platform/app/App.h"
#include "platform/log/Log.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto config = eng::AppConfig::parse(args, error);
    if (!config) {
        eng::Log::error("{}", error);
        eng::Log::error("usage: platformer [--headless] [--frames N] [--screenshot out.png] [--scene Name] [--fullscreen] "
                        "[--size WxH] [--fps N] [--seed N] [--record file] [--replay file [--window]]");
        return 2;
    }
    return eng::App::run(*config);
}
