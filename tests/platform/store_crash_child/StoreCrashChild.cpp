// Usage: store_crash_child <store file>
// Continues the counter in the store: for each next value it saves "Count text" (as a string)
// and then "Count" (as an int), and only then writes the value and a newline to stdout. A line
// on stdout is therefore a promise that the value is saved. Runs until killed.
#include "platform/log/Log.h"
#include "platform/store/SqliteStore.h"

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <store file>\n", argv[0]);
        return 2;
    }
    auto store = eng::SqliteStore::open(argv[1]);
    if (!dynamic_cast<eng::SqliteStore*>(store.get())) return 3; // fell back to memory: nothing to test
    for (int32_t value = store->getInt("Count") + 1;; ++value) {
        store->setString("Count text", std::to_string(value));
        store->setInt("Count", value);
        std::string line = std::to_string(value) + "\n";
        // Unbuffered, so that a value on the pipe was acknowledged before the kill.
        for (size_t done = 0; done < line.size();) {
            ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
            if (n <= 0) return 4;
            done += size_t(n);
        }
    }
}
