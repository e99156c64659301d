/*
 * Finds the folder for the user's files by asking sources in a fixed order: the override, then
 * PLATFORMER_DATA_DIR, then the platform's default. Only the override is remembered, so without
 * one each lookup reads its source again. Creating the folder is a separate step on top of the
 * lookup, and both report failure as an empty path.
 */
#include "platform/store/DataDirectory.h"

#include "platform/log/Log.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#if defined(__ANDROID__)
#include <SDL_system.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace eng {
namespace {

constexpr const char* kGameFolder = "platformer";

// The mutex guards dir; an empty dir means that no override is set.
struct OverrideState {
    std::mutex mutex;
    std::filesystem::path dir;
};

// A function-local static is built on first use, so an override can be set even during another
// file's static initialisation.
OverrideState& overrideState() {
    static OverrideState s;
    return s;
}

// An environment variable that holds an absolute path; relative ones are ignored, as the XDG
// rules ask, so that a stray relative value never scatters saves into the working directory.
std::filesystem::path absoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path p(value);
    return p.is_absolute() ? p : std::filesystem::path{};
}

std::filesystem::path platformDefault() {
#if defined(__ANDROID__)
    const char* internal = SDL_AndroidGetInternalStoragePath();
    return internal ? std::filesystem::path(internal) : std::filesystem::path{};
#else
    // XDG_DATA_HOME=/data gives /data/platformer; with a relative value such as "data",
    // HOME=/home/u decides and gives /home/u/.local/share/platformer.
    if (auto xdg = absoluteFromEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / kGameFolder;
    std::filesystem::path home = absoluteFromEnv("HOME");
    if (home.empty()) {
        // No usable $HOME (some service managers): ask the user database.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
    }
    if (home.empty()) return {};
    return home / ".local" / "share" / kGameFolder;
#endif
}

} // namespace

std::filesystem::path DataDirectory::get() {
    {
        OverrideState& s = overrideState();
        std::lock_guard lock(s.mutex);
        // The returned path is copied while the lock is still held, so a concurrent setOverride()
        // cannot change it halfway.
        if (!s.dir.empty()) return s.dir;
    }
    if (const char* env = std::getenv("PLATFORMER_DATA_DIR"); env && *env) return std::filesystem::path(env);
    return platformDefault();
}

std::filesystem::path DataDirectory::create() {
    std::filesystem::path dir = get();
    if (dir.empty()) {
        Log::error("data directory: no home directory found; set PLATFORMER_DATA_DIR");
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        Log::error("data directory '{}': cannot create it ({})", dir.string(), ec ? ec.message() : "not a directory");
        return {};
    }
    return dir;
}

void DataDirectory::setOverride(std::filesystem::path dir) {
    OverrideState& s = overrideState();
    std::lock_guard lock(s.mutex);
    s.dir = std::move(dir);
}

} // namespace eng
