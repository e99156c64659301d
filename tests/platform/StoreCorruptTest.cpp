// A damaged store file is moved aside with its bytes intact, the error names the file, and a
// fresh store takes its place. A file that cannot be replaced leaves the game on a memory store.
#include "StoreTestSupport.h"

#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

#include <functional>
#include <random>

using storetest::ErrorLog;
using storetest::readBytes;
using storetest::TempDir;
using storetest::writeBytes;

namespace {

// A real store file with enough rows to span many pages, closed cleanly (WAL checkpointed).
std::string realStoreBytes(const std::filesystem::path& scratch) {
    {
        // The inner block closes the store before the file is read. While it is open, recent rows
        // may sit only in the -wal file, which reading this one file would miss.
        auto store = eng::SqliteStore::open(scratch);
        for (int i = 0; i < 500; ++i) store->setString("LevelStarsLevel " + std::to_string(i), std::string(40, 'v'));
    }
    return readBytes(scratch);
}

std::string garbage(size_t size) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = char(random());
    return bytes;
}

// A healthy database of some other program.
void foreignDatabase(const std::filesystem::path& file, const char* table) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, table, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct Damage {
    // Also used as the suffix of the test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Damage based on a real store is built at `scratch`, and only the altered bytes are written
    // to `file`.
    std::function<void(const std::filesystem::path& file, const std::filesystem::path& scratch)> make;
};

const Damage kDamages[] = {
    {"GarbageBytes", [](auto& f, auto&) { writeBytes(f, garbage(10000)); }},
    {"TextFile", [](auto& f, auto&) { writeBytes(f, "Coins=200\nLives=10\n"); }},
    {"EmptyFile", [](auto& f, auto&) { writeBytes(f, ""); }},
    {"TruncatedToHalf",
     [](auto& f, auto& s) {
         // The header survives the cut and still describes the full database, so the loss shows
         // only when the file's size or later pages are looked at.
         std::string real = realStoreBytes(s);
         writeBytes(f, real.substr(0, real.size() / 2));
     }},
    {"TruncatedInsideTheHeader", [](auto& f, auto& s) { writeBytes(f, realStoreBytes(s).substr(0, 60)); }},
    {"PageOverwritten",
     [](auto& f, auto& s) {
         std::string real = realStoreBytes(s);
         std::string noise = garbage(4096);
         // Length and header stay as they were. The damage lies in the middle, where reading just
         // the start of the file would not find it.
         real.replace(real.size() / 2, noise.size(), noise);
         writeBytes(f, real);
     }},
    {"ForeignDatabase", [](auto& f, auto&) { foreignDatabase(f, "CREATE TABLE store (name TEXT, price REAL)"); }},
    {"ForeignDatabaseWithOtherTables", [](auto& f, auto&) { foreignDatabase(f, "CREATE TABLE photos (id INTEGER)"); }},
    {"StoreTableWithoutUniqueKeys",
     [](auto& f, auto&) { foreignDatabase(f, "CREATE TABLE store (key TEXT, kind INTEGER, value)"); }},
    {"Directory",
     [](auto& f, auto&) {
         // A folder stands where the file should be. The text file inside lets the test check that
         // the contents move along with it.
         std::filesystem::create_directory(f);
         writeBytes(f / "inside.txt", "keep me");
     }},
};

// GoogleTest calls this to print the parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class StoreDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(StoreDamage, IsMovedAsideAndAFreshStoreWorks) {
    TempDir dir;
    auto file = dir / "save.sqlite";
    GetParam().make(file, dir / "scratch.sqlite");
    // Kind and contents must be noted now, because opening the store moves the original away.
    const bool wasDirectory = std::filesystem::is_directory(file);
    const std::string original = wasDirectory ? readBytes(file / "inside.txt") : readBytes(file);
    auto aside = dir / "save.sqlite.corrupt-1";

    {
        ErrorLog errors;
        auto store = eng::SqliteStore::open(file);
        // A memory store would answer the calls below just as well, so the cast is what proves
        // that a real file was opened.
        ASSERT_NE(dynamic_cast<eng::SqliteStore*>(store.get()), nullptr);
        // Asserted rather than expected, because the next lines call front(), which needs an
        // entry.
        ASSERT_EQ(errors.lines().size(), 1u);
        EXPECT_TRUE(errors.mentions(file.string())) << errors.lines().front();
        EXPECT_TRUE(errors.mentions(aside.string())) << errors.lines().front();
        // Some cases, such as PageOverwritten, still hold real rows. None of them are carried
        // over: the new store starts empty.
        EXPECT_FALSE(store->has("LevelStarsLevel 1"));
        store->setInt("Coins", 250);
    }
    ASSERT_TRUE(std::filesystem::exists(aside));
    // EXPECT_TRUE rather than EXPECT_EQ: a failure would print kilobytes of binary.
    EXPECT_TRUE((wasDirectory ? readBytes(aside / "inside.txt") : readBytes(aside)) == original);

    ErrorLog errors; // the fresh store is healthy: reopening it moves nothing
    auto store = eng::SqliteStore::open(file);
    EXPECT_TRUE(errors.lines().empty());
    EXPECT_EQ(store->getInt("Coins"), 250);
    EXPECT_FALSE(std::filesystem::exists(dir / "save.sqlite.corrupt-2"));
}

INSTANTIATE_TEST_SUITE_P(Files, StoreDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreDamageNames, AnEarlierDamagedFileIsNeverOverwritten) {
    TempDir dir;
    auto file = dir / "save.sqlite";
    writeBytes(dir / "save.sqlite.corrupt-1", "first");
    writeBytes(dir / "save.sqlite.corrupt-2-wal", "a WAL left from the second");
    // Number 1 is taken by a file and number 2 only by a leftover WAL, yet both count as used, so
    // this one must become corrupt-3.
    writeBytes(file, "third");
    // The WAL has to move together with its database. Left behind, it would lie under the name of
    // the fresh store's own WAL.
    writeBytes(dir / "save.sqlite-wal", "third's WAL");
    {
        ErrorLog errors;
        auto store = eng::SqliteStore::open(file);
        EXPECT_TRUE(errors.mentions("save.sqlite.corrupt-3"));
        store->setInt("Lives", 3);
    }
    EXPECT_EQ(readBytes(dir / "save.sqlite.corrupt-1"), "first");
    EXPECT_EQ(readBytes(dir / "save.sqlite.corrupt-2-wal"), "a WAL left from the second");
    EXPECT_EQ(readBytes(dir / "save.sqlite.corrupt-3"), "third");
    EXPECT_EQ(readBytes(dir / "save.sqlite.corrupt-3-wal"), "third's WAL");
    EXPECT_EQ(eng::SqliteStore::open(file)->getInt("Lives"), 3);
}

TEST(StoreUnusable, FallsBackToMemoryWithALoggedError) {
    TempDir dir;
    writeBytes(dir / "not-a-folder", "x");
    // The parent of this path is a regular file, so the folder cannot be made and no database can
    // be opened there.
    auto file = dir / "not-a-folder" / "save.sqlite";
    ErrorLog errors;
    auto store = eng::SqliteStore::open(file);
    ASSERT_NE(dynamic_cast<eng::MemoryStore*>(store.get()), nullptr);
    EXPECT_TRUE(errors.mentions(file.string()));
    store->setInt("Coins", 1);
    EXPECT_EQ(store->getInt("Coins"), 1);
    // The failed open must leave the file that stands in the way untouched.
    EXPECT_EQ(readBytes(dir / "not-a-folder"), "x");
}

} // namespace
