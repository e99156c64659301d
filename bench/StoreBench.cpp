// Cost of the saved store's calls on the SQLite file: a set is one committed transaction
// (spending a bullet is one), a get is one indexed lookup.
#include "platform/log/Log.h"
#include "platform/store/SqliteStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Gives each benchmark a store in a temporary directory of its own, so runs never share data.
struct BenchStore {
    std::filesystem::path dir;
    std::unique_ptr<eng::Store> store;

    explicit BenchStore(eng::SqliteStore::Sync sync) {
        std::string pattern = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so pattern has to be a
        // writable string and is read again afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        store = eng::SqliteStore::open(dir / "save.sqlite", sync);
        for (int i = 0; i < 200; ++i) store->setInt("LevelStarsLevel " + std::to_string(i), i % 4);
    }
    ~BenchStore() {
        // Closes the store before its directory is deleted.
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_SetInt(benchmark::State& state) {
    BenchStore b(state.range(0) ? eng::SqliteStore::Sync::Full : eng::SqliteStore::Sync::Normal);
    int32_t value = 0;
    // The value changes each time, so no write repeats what is already stored.
    for (auto _ : state) b.store->setInt("normalBullet", ++value);
}
BENCHMARK(BM_SetInt)->Arg(0)->Arg(1)->ArgName("full_sync");

void BM_GetIntPresent(benchmark::State& state) {
    // The constructor has written this key: i = 123 stores 123 % 4 = 3.
    BenchStore b(eng::SqliteStore::Sync::Normal);
    for (auto _ : state) benchmark::DoNotOptimize(b.store->getInt("LevelStarsLevel 123", 0));
}
BENCHMARK(BM_GetIntPresent);

void BM_GetIntAbsent(benchmark::State& state) {
    // This key is not among the 200 written, so the lookup finds nothing.
    BenchStore b(eng::SqliteStore::Sync::Normal);
    for (auto _ : state) benchmark::DoNotOptimize(b.store->getInt("AteScroll42", 0));
}
BENCHMARK(BM_GetIntAbsent);

} // namespace

BENCHMARK_MAIN();
