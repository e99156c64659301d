#pragma once
// The diagnostic log: levelled lines to stderr and to a file in the user's data directory.
// Content errors name the file and the object; secrets never reach the log.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view message);

    template <class... Args> static void debug(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args> static void info(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args> static void warning(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args> static void error(fmt::format_string<Args...> f, Args&&... args) {
        write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    // Lines below this level are dropped (default Info; Debug with PLATFORMER_LOG=debug).
    static void setMinimumLevel(LogLevel level);
    // Also append every line to this file (empty path: stop writing a file).
    static void setFile(const std::string& path);
    // Echo to stderr (on by default).
    static void setStderr(bool on);
    // An extra receiver of every line, for tests that assert on diagnostics. Returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
};

const char* toString(LogLevel level);

} // namespace eng
