/*
 * Turns relative asset names into paths under two roots, one for source assets and one for
 * generated files, and reads text from full paths. Both resolve functions pass the name through
 * isSafeRelative first and return nullopt if it is refused. The roots are shared by the whole
 * process.
 */
#include "platform/assets/AssetPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef PLATFORMER_ASSET_DIR
#define PLATFORMER_ASSET_DIR "assets"
#endif
#ifndef PLATFORMER_GENERATED_DIR
#define PLATFORMER_GENERATED_DIR "generated"
#endif

namespace eng {
namespace {
// The environment is read once, on first use, and an empty variable counts as unset. A later
// setRoot replaces the value.
std::string& rootRef() {
    static std::string r = [] {
        const char* env = std::getenv("PLATFORMER_ASSETS");
        return std::string(env && *env ? env : PLATFORMER_ASSET_DIR);
    }();
    return r;
}
std::string& generatedRef() {
    static std::string r = [] {
        const char* env = std::getenv("PLATFORMER_GENERATED");
        return std::string(env && *env ? env : PLATFORMER_GENERATED_DIR);
    }();
    return r;
}
} // namespace

const std::string& AssetPaths::root() { return rootRef(); }
void AssetPaths::setRoot(std::string dir) { rootRef() = std::move(dir); }
const std::string& AssetPaths::generatedRoot() { return generatedRef(); }
void AssetPaths::setGeneratedRoot(std::string dir) { generatedRef() = std::move(dir); }

// Looks only at the text, never at the disk. Whole ".." parts are refused, so "art/../x" fails
// while "art/a..b" passes.
bool AssetPaths::isSafeRelative(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos) return false;
    std::filesystem::path p{std::string(relative)};
    // On Windows "C:x" is not absolute but has a root name, hence the second test.
    if (p.is_absolute() || p.has_root_name()) return false;
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<std::string> AssetPaths::resolve(std::string_view relative) {
    if (!isSafeRelative(relative)) return std::nullopt;
    return root() + "/" + std::string(relative);
}

std::optional<std::string> AssetPaths::resolveGenerated(std::string_view relative) {
    if (!isSafeRelative(relative)) return std::nullopt;
    std::string generated = generatedRoot() + "/" + std::string(relative);
    std::error_code ec;
    // A generated file wins over a source asset of the same name. The fallback path is returned
    // without checking that it exists.
    if (std::filesystem::is_regular_file(generated, ec)) return generated;
    return root() + "/" + std::string(relative);
}

std::optional<std::string> AssetPaths::readText(const std::string& fullPath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fullPath, ec)) return std::nullopt;
    // Binary mode keeps line endings as they are on disk.
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace eng
