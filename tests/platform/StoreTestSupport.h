/*
 * Gives the store tests a scratch folder, a record of logged errors, raw file access and a look
 * into a database file through a separate connection. The folder and the recorder are bound to a
 * scope: each acquires in its constructor, releases in its destructor and cannot be copied, so a
 * folder or sink has one owner. The remaining helpers are free functions that keep no state
 * between calls. A query reports its value and its failures through the same string, with failures
 * in angle brackets, so a failed comparison shows the reason.
 */
#pragma once
// Small fixtures shared by the store tests: a temporary folder and a log recorder.
#include "platform/log/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace storetest {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "store-test-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and pattern
        // holds the real name only afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Removing entries needs write and search rights on the folder, so the owner's rights are
        // added back first. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Records every error line while alive.
class ErrorLog {
public:
    ErrorLog() {
        // The sink captures this, so the object must stay at one address until removeSink runs.
        id_ = eng::Log::addSink([this](eng::LogLevel level, std::string_view line) {
            if (level == eng::LogLevel::Error) lines_.emplace_back(line);
        });
    }
    ~ErrorLog() { eng::Log::removeSink(id_); }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool mentions(const std::string& text) const {
        for (const auto& l : lines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

private:
    int id_ = 0;
    std::vector<std::string> lines_;
};

inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Runs a one-value query on the file with a plain connection, behind the store's back.
inline std::string queryFile(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string result = "<no row>";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = std::string("<open failed: ") + sqlite3_errmsg(db) + ">";
    } else {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            result = std::string("<prepare failed: ") + sqlite3_errmsg(db) + ">";
        } else {
            int rc = sqlite3_step(s);
            if (rc == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(s, 0);
                result = t ? reinterpret_cast<const char*>(t) : "<null>";
            } else if (rc != SQLITE_DONE) {
                result = std::string("<step failed: ") + sqlite3_errmsg(db) + ">";
            }
        }
        sqlite3_finalize(s);
    }
    // SQLite usually hands out a handle even when opening fails, so the close is shared by both
    // paths.
    sqlite3_close_v2(db);
    return result;
}

} // namespace storetest
