#pragma once
// The saved store on disk: one SQLite file with one table (key, kind, value). Every set is its
// own committed transaction; the file is in WAL mode. A damaged file is moved aside, never
// overwritten or deleted, and a fresh one takes its place.
#include "platform/store/Store.h"

#include <filesystem>
#include <memory>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqliteStore final : public Store {
public:
    // How hard a set works to reach the disk before it returns.
    enum class Sync {
        Normal, // survives the process being killed at any moment (the default)
        Full,   // also survives power loss and an OS crash, at one fsync per set
    };

    // Opens the store at `file`, creating it (and its folder) if missing. A file that cannot be
    // opened, is not a store or fails the integrity check is renamed to `<file>.corrupt-<n>`
    // with a logged error, and a fresh store is made. When not even that works, the result is
    // a memory store (with a logged error): the game runs on, without saving.
    static std::unique_ptr<Store> open(const std::filesystem::path& file, Sync sync = Sync::Normal);
    // The game's store file in the user's data directory.
    static std::filesystem::path defaultFile();

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int32_t getInt(std::string_view key, int32_t fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;

    void setInt(std::string_view key, int32_t value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

    bool has(std::string_view key) const override;
    void remove(std::string_view key) override;
    void removeAll() override;

    const std::filesystem::path& file() const { return file_; }

private:
    struct Statements;
    SqliteStore(sqlite3* db, std::filesystem::path file, std::unique_ptr<Statements> statements);

    // Runs a prepared read with the key bound to ?1: true when it found a row (left on it).
    bool findRow(sqlite3_stmt* statement, std::string_view key) const;
    // Runs a prepared write with the key bound to ?1; logs a failure naming the file and key.
    void write(sqlite3_stmt* statement, std::string_view key, const char* what);

    mutable std::mutex mutex_;
    sqlite3* db_;
    std::filesystem::path file_;
    std::unique_ptr<Statements> statements_;
    mutable bool readErrorLogged_ = false;
};

} // namespace eng
