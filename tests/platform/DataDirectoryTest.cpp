/*
 * Checks which folder is chosen from the override and the environment, and that create() makes it.
 * Both inputs are process-wide, so EnvVar restores the variables and each test clears the override
 * before it ends.
 */
#include "platform/store/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable (or unsets it for nullopt) for one scope.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied at once, because the setenv() below may invalidate the pointer that getenv()
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        // An empty optional means the variable did not exist; it is removed again, since unset and
        // empty are different states.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would restore the variable a second time.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDirectory, FollowsTheEnvironmentAndTheOverride) {
    struct Case {
        const char* name;
        // An empty optional leaves the variable unset, while "" sets it to an empty text.
        std::optional<std::string> dataDir, xdg, home;
        std::string override_;
        std::string expected;
    } const cases[] = {
        {"xdg", {}, "/x/data", "/home/p", "", "/x/data/platformer"},
        {"home when xdg unset", {}, {}, "/home/p", "", "/home/p/.local/share/platformer"},
        {"home when xdg empty", {}, "", "/home/p", "", "/home/p/.local/share/platformer"},
        {"relative xdg is ignored", {}, "rel/data", "/home/p", "", "/home/p/.local/share/platformer"},
        {"variable beats xdg", "/var/saves", "/x/data", "/home/p", "", "/var/saves"},
        {"override beats all", "/var/saves", "/x/data", "/home/p", "/tmp/test-dir", "/tmp/test-dir"},
    };
    for (const auto& c : cases) {
        EnvVar dataDir("PLATFORMER_DATA_DIR", c.dataDir);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        // An empty override counts as none, so every case but the last follows the environment.
        eng::DataDirectory::setOverride(c.override_);
        EXPECT_EQ(eng::DataDirectory::get(), std::filesystem::path(c.expected)) << c.name;
    }
    eng::DataDirectory::setOverride({});
}

TEST(DataDirectory, CreateMakesTheFolder) {
    auto base = std::filesystem::temp_directory_path() / ("data-dir-test-" + std::to_string(getpid()));
    // Neither level exists yet, so create() has to make the parent too.
    eng::DataDirectory::setOverride(base / "a" / "b");
    EXPECT_EQ(eng::DataDirectory::create(), base / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(base / "a" / "b"));
    eng::DataDirectory::setOverride({});
    std::filesystem::remove_all(base);
}

} // namespace
