// The saved store's behaviour, the same for the SQLite file and the memory store.
#include "StoreTestSupport.h"

#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace std::string_literals;
using storetest::ErrorLog;
using storetest::TempDir;

namespace {

// `persistent` decides whether open() really closes and reopens the store, and whether a test may
// look into the file with its own query.
struct Backend {
    const char* name;
    bool persistent;
};
void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

// Each test runs once per backend. Calling open() halfway makes the SQLite run read back what
// reached the file, while the memory run simply carries on with the same store.
class StoreBehaviour : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { open(); }

    // Opens (or for the SQLite store, reopens) the store under test.
    void open() {
        if (GetParam().persistent) {
            // Closing comes first. With the assignment alone, the second store would be opened
            // while the first still held the file.
            store_.reset();
            store_ = eng::SqliteStore::open(file());
            // A file that cannot be opened yields a memory store, which would pass many of these
            // tests without touching the disk.
            ASSERT_NE(dynamic_cast<eng::SqliteStore*>(store_.get()), nullptr);
        } else if (!store_) { // a memory store is "reopened" by keeping it
            store_ = std::make_unique<eng::MemoryStore>();
        }
    }
    std::filesystem::path file() const { return dir_ / "save.sqlite"; }
    eng::Store& store() { return *store_; }

    // Members are destroyed in reverse order, so store_, declared last, closes its file before the
    // folder's own destructor runs.
    TempDir dir_;
    ErrorLog errors_; // a healthy store never logs an error
    std::unique_ptr<eng::Store> store_;

    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    void TearDown() override { EXPECT_TRUE(errors_.lines().empty()) << errors_.lines().front(); }
};

// Keys the game builds from scene names and other outside text, and ones that would break a
// store that pasted keys into SQL or compared them as C strings.
const std::string kKeys[] = {
    "Coins",
    "LevelStarsLevel 3",
    "UnlockLevel ALL IN ONE",
    "",
    " ",
    "Niveau \xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xAE",     // UTF-8: accents and an emoji
    "it's \"quoted\" \\ back",
    "x'); DROP TABLE store; --",
    "\" OR 1=1 --",
    "a\0b"s,                                          // differs from "a" only after a NUL
    "a",
    "%_*",                                            // LIKE wildcards
    std::string(5000, 'k'),
};

TEST_P(StoreBehaviour, AbsentKeysReadAsTheDefaultAndAreNotCreated) {
    EXPECT_EQ(store().getInt("Coins", 200), 200);
    EXPECT_EQ(store().getInt("Coins"), 0);
    EXPECT_EQ(store().getFloat("Volume", 0.5f), 0.5f);
    EXPECT_EQ(store().getString("Name", "nobody"), "nobody");
    EXPECT_EQ(store().getString("Name"), "");
    EXPECT_FALSE(store().has("Coins"));
    EXPECT_FALSE(store().has("Volume"));
    EXPECT_FALSE(store().has("Name"));
    store().remove("Coins"); // removing an absent key is harmless
    EXPECT_FALSE(store().has("Coins"));
    if (GetParam().persistent) {
        // The store is closed before the file is queried. A count of 0 shows that neither the
        // reads with a default nor the removal left a row behind.
        store_.reset();
        EXPECT_EQ(storetest::queryFile(file(), "SELECT count(*) FROM store"), "0");
    }
}

TEST_P(StoreBehaviour, EveryKeyIsItsOwnEntry) {
    int32_t n = 0;
    // Each key gets its own number, so two keys treated as one would show the later value. "a\0b"
    // gets 10 and "a" gets 11; a store that cut keys at the NUL would return 11 for both.
    for (const auto& key : kKeys) store().setInt(key, ++n);
    open();
    n = 0;
    for (const auto& key : kKeys) {
        EXPECT_TRUE(store().has(key)) << "key '" << key << "'";
        EXPECT_EQ(store().getInt(key, -1), ++n) << "key '" << key << "'";
    }
    // This key lies between two stored ones, longer than "a" and shorter than "a\0b", and must
    // match neither.
    EXPECT_FALSE(store().has("a\0"s));
    EXPECT_FALSE(store().has("coins")); // keys are case-sensitive
    if (GetParam().persistent) {
        store_.reset();
        EXPECT_EQ(storetest::queryFile(file(), "SELECT count(*) FROM store"), std::to_string(std::size(kKeys)));
    }
}

TEST_P(StoreBehaviour, ValuesRoundTripExactly) {
    const int32_t ints[] = {0, -1, 1, 200, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    const float floats[] = {0.0f, -0.0f, 0.1f, -3.75f, 1e-40f /* subnormal */, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // The s suffix builds the string with its full length. A plain literal would end at the NUL
    // and test only "nul".
    const std::string strings[] = {"", "player_local_id", "\xE2\x82\xAC 100", "line\nbreak", "nul\0inside"s,
                                   std::string(1 << 20, 'x')};
    for (size_t i = 0; i < std::size(ints); ++i) store().setInt("int " + std::to_string(i), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) store().setFloat("float " + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(strings); ++i) store().setString("string " + std::to_string(i), strings[i]);
    // Kept out of the table because NaN is unequal to itself, so EXPECT_EQ could never pass for
    // it.
    store().setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    open();
    // The fallback 7 is not among the stored values, so a lost entry cannot pass as a correct one.
    // The floats and strings below use 7.0f and "?" in the same way.
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store().getInt("int " + std::to_string(i), 7), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        float got = store().getFloat("float " + std::to_string(i), 7.0f);
        EXPECT_EQ(got, floats[i]) << i;
        // -0.0f == 0.0f is true, so the comparison above would miss a lost sign.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
    }
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(store().getString("string " + std::to_string(i), "?"), strings[i]) << i;
    EXPECT_TRUE(std::isnan(store().getFloat("nan", 7.0f)));
}

TEST_P(StoreBehaviour, ATypedReadOfAnotherTypeReturnsTheFallback) {
    store().setString("text", "12");
    store().setFloat("float", 2.0f);
    store().setInt("int", 3);
    open();
    // Each row lists what the three typed reads must give for one key. Nothing is converted: the
    // text "12" is not read as the number 12, nor the integer 3 as 3.0f.
    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        std::string asString;
    } const cases[] = {
        {"text", -1, -1.0f, "12"},
        {"float", -1, 2.0f, "fallback"},
        {"int", 3, -1.0f, "fallback"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store().getInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(store().getFloat(c.key, -1.0f), c.asFloat) << c.key;
        EXPECT_EQ(store().getString(c.key, "fallback"), c.asString) << c.key;
        // A read that falls back must leave the entry in place.
        EXPECT_TRUE(store().has(c.key)) << c.key;
    }
}

TEST_P(StoreBehaviour, ASetOfAnotherTypeReplacesTheValue) {
    store().setInt("k", 5);
    store().setString("k", "five");
    open();
    // A key holds one value of one type. If the integer 5 had been kept beside the string, this
    // read would return 5 instead of the fallback.
    EXPECT_EQ(store().getInt("k", -1), -1);
    EXPECT_EQ(store().getString("k"), "five");
    store().setFloat("k", 5.5f);
    open();
    EXPECT_EQ(store().getString("k", "none"), "none");
    EXPECT_EQ(store().getFloat("k"), 5.5f);
    store().setInt("k", 6);
    // Two sets of the same type in a row: the later one wins, and still does after reopening.
    store().setInt("k", 7);
    open();
    EXPECT_EQ(store().getInt("k"), 7);
}

TEST_P(StoreBehaviour, RemoveAndRemoveAll) {
    store().setInt("Coins", 350);
    store().setInt("Lives", 4);
    store().setString("player_local_id", "abc");
    store().remove("Coins");
    open();
    EXPECT_FALSE(store().has("Coins"));
    // The fallback differs from the removed 350, so an old value that came back would show.
    EXPECT_EQ(store().getInt("Coins", 200), 200);
    EXPECT_EQ(store().getInt("Lives"), 4);
    EXPECT_EQ(store().getString("player_local_id"), "abc");

    store().removeAll();
    open();
    for (const char* key : {"Coins", "Lives", "player_local_id"}) EXPECT_FALSE(store().has(key)) << key;
    EXPECT_EQ(store().getInt("Lives", 10), 10);

    store().setInt("RemoveAds", 1); // the store stays usable after deleting everything
    open();
    EXPECT_EQ(store().getInt("RemoveAds"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreBehaviour,
                         ::testing::Values(Backend{"Sqlite", true}, Backend{"Memory", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreCurrent, IsAMemoryStoreUntilOneIsSetAndAfterNull) {
    // The current store is shared by the whole process, so whatever was set before is dropped
    // first.
    eng::Store::setCurrent(nullptr);
    EXPECT_NE(dynamic_cast<eng::MemoryStore*>(&eng::Store::current()), nullptr);
    eng::Store::current().setInt("Coins", 5);

    TempDir dir;
    eng::Store::setCurrent(eng::SqliteStore::open(dir / "save.sqlite"));
    EXPECT_NE(dynamic_cast<eng::SqliteStore*>(&eng::Store::current()), nullptr);
    // Switching stores carries nothing over: the 5 saved in memory is not found in the file.
    EXPECT_FALSE(eng::Store::current().has("Coins"));
    eng::Store::current().setInt("Coins", 6);

    eng::Store::setCurrent(nullptr); // closes the file before the folder goes
    EXPECT_NE(dynamic_cast<eng::MemoryStore*>(&eng::Store::current()), nullptr);
    // This is a new memory store. It holds neither the 6 from the file nor the 5 from the earlier
    // memory store.
    EXPECT_FALSE(eng::Store::current().has("Coins"));
}

TEST(SqliteStoreFile, IsAPlainWalModeDatabase) {
    TempDir dir;
    auto file = dir / "save.sqlite";
    {
        auto store = eng::SqliteStore::open(file, eng::SqliteStore::Sync::Full);
        store->setInt("Coins", 1);
        // Read through a separate query while the store is still open, so other readers are not
        // shut out.
        EXPECT_EQ(storetest::queryFile(file, "PRAGMA journal_mode"), "wal");
    }
    // With the store closed, plain SQL finds the value under its unaltered key in the columns
    // `key` and `value`.
    EXPECT_EQ(storetest::queryFile(file, "SELECT value FROM store WHERE key = 'Coins'"), "1");
}

TEST(SqliteStoreFile, MissingFoldersAreCreated) {
    TempDir dir;
    // Two folder levels are missing, so creating just the last one would not be enough.
    auto file = dir / "a" / "b" / "save.sqlite";
    {
        ErrorLog errors;
        auto store = eng::SqliteStore::open(file);
        ASSERT_NE(dynamic_cast<eng::SqliteStore*>(store.get()), nullptr);
        store->setInt("Lives", 9);
        EXPECT_TRUE(errors.lines().empty());
    }
    EXPECT_EQ(eng::SqliteStore::open(file)->getInt("Lives"), 9);
}

} // namespace
