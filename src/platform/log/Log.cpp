/*
 * Filters each line by level and passes it to stderr, an optional file and the registered sinks,
 * all held in one process-wide state. Its mutex is taken by the setters as well as by write, so a
 * change of level, file or sink never lands in the middle of a line being printed.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex; // the HTTP and loading code may log from a worker thread
    LogLevel minimum = LogLevel::Info;
    bool toStderr = true;
    FILE* file = nullptr;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;

    LogState() {
        // "debug" lowers the level, while "quiet" silences only stderr: a file and the sinks still
        // receive lines.
        const char* env = std::getenv("PLATFORMER_LOG");
        if (env && std::strcmp(env, "debug") == 0) minimum = LogLevel::Debug;
        if (env && std::strcmp(env, "quiet") == 0) toStderr = false;
    }
    ~LogState() {
        if (file) std::fclose(file);
    }
};

// Built on the first call into the log, so the environment is read once, at that moment.
LogState& state() {
    static LogState s;
    return s;
}

} // namespace

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (level < s.minimum) return;
        // A string_view need not end in a zero byte, so the length is passed as the precision.
        if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", toString(level), int(message.size()), message.data());
        if (s.file) {
            std::fprintf(s.file, "[%s] %.*s\n", toString(level), int(message.size()), message.data());
            // Flushed after each line, so a later crash does not lose what was buffered.
            std::fflush(s.file);
        }
        // The copies belong to this call: a sink added or removed while they run affects only
        // later lines.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // Sinks run outside the lock so that a sink may itself log or add sinks.
    for (auto& sink : sinks) sink(level, message);
}

void Log::setMinimumLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().minimum = level;
}

void Log::setFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // Append mode keeps earlier contents. If opening fails, file is null and write skips it.
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::setStderr(bool on) {
    std::lock_guard lock(state().mutex);
    state().toStderr = on;
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer sink.
    int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& entry) { return entry.first == id; });
}

} // namespace eng
