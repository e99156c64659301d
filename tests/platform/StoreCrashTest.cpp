// A saved value must survive the process being killed at any moment: a child saves in a loop
// and reports each saved value, and is killed with SIGKILL at seeded random moments.
#include "StoreTestSupport.h"

#include "platform/store/SqliteStore.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

extern char** environ;

namespace {

constexpr int kKills = 120;

struct Child {
    pid_t pid = -1;
    int out = -1; // read end of the child's stdout
};

Child spawnChild(const std::filesystem::path& file) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::string program = STORE_CRASH_CHILD;
    std::string fileArg = file.string();
    char* argv[] = {program.data(), fileArg.data(), nullptr};
    Child child;
    if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    child.out = fds[0];
    return child;
}

// Reads what the child wrote into `pending`, moving complete lines' values into `last`.
// Returns false at end of file.
bool readAcks(int fd, std::string& pending, int64_t& last, int& count) {
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, size_t(n));
    size_t start = 0;
    for (size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
        last = std::stoll(pending.substr(start, nl - start));
        ++count;
    }
    pending.erase(0, start);
    return true;
}

TEST(StoreCrash, NoAcknowledgedWriteIsLostWhenKilled) {
    storetest::TempDir dir;
    auto file = dir / "save.sqlite";
    eng::SqliteStore::open(file)->setInt("Count", 0);

    std::mt19937 random(20240917);
    int64_t acknowledged = 0; // the highest value the children promised was saved
    int killedBeforeFirstAck = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Kill moments: right at start-up (during the open), or after some saves plus a pause.
        int acksBeforeKill = int(random() % 4 == 0 ? 0 : random() % 60);
        useconds_t pause = useconds_t(random() % 1500);

        Child child = spawnChild(file);
        ASSERT_GT(child.pid, 0) << "cannot start " << STORE_CRASH_CHILD;
        std::string pending;
        int acks = 0;
        bool open = true;
        int64_t lastThisRound = acknowledged;
        while (open && acks < acksBeforeKill) open = readAcks(child.out, pending, lastThisRound, acks);
        if (pause) usleep(pause);
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself before the kill, status " << status;
        while (readAcks(child.out, pending, lastThisRound, acks)) {
        }
        close(child.out);
        if (acks == 0) ++killedBeforeFirstAck;
        acknowledged = lastThisRound;

        ASSERT_EQ(storetest::queryFile(file, "PRAGMA integrity_check"), "ok");
        storetest::ErrorLog errors;
        auto store = eng::SqliteStore::open(file);
        ASSERT_NE(dynamic_cast<eng::SqliteStore*>(store.get()), nullptr);
        ASSERT_TRUE(errors.lines().empty()) << errors.lines().front();
        // The child may have saved one more value than it got to report before the kill.
        int32_t saved = store->getInt("Count", -1);
        ASSERT_GE(saved, acknowledged);
        ASSERT_LE(saved, acknowledged + 1);
        // "Count text" is saved before "Count", so it is never behind it.
        std::string text = store->getString("Count text", "none");
        if (saved > 0) {
            ASSERT_TRUE(text == std::to_string(saved) || text == std::to_string(saved + 1)) << text;
        }
        acknowledged = saved;
    }
    // The kill moments must really vary: some during start-up, most in the middle of saving.
    EXPECT_GT(killedBeforeFirstAck, 0);
    EXPECT_GT(acknowledged, kKills);
}

} // namespace
