/*
 * Ties a private folder to the life of one object, so a TempDir must outlive every use of the
 * paths it hands out.
 */
#pragma once
// A fresh folder per test, removed afterwards, with a helper to write files into it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace test {

class TempDir {
public:
    TempDir() {
        static int counter = 0;
        // The process id separates parallel test runs and the counter separates objects within one
        // run.
        path_ = std::filesystem::temp_directory_path() /
                ("platformer-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so a killed run may have left a folder with this name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string write(const std::string& relative, const std::string& content) const {
        auto full = path_ / relative;
        std::filesystem::create_directories(full.parent_path());
        // The temporary stream closes at the end of this statement, so the content is written out
        // before the path is returned.
        std::ofstream(full, std::ios::binary) << content;
        return full.string();
    }

private:
    std::filesystem::path path_;
};

} // namespace test
