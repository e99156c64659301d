#pragma once
// Where content files are found. Content names paths relative to the asset root; a path that is
// absolute or climbs out of the root ("..") is refused, so a file can never make the game read
// elsewhere. Generated assets (atlases, sounds) are looked up in the generated folder first.
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class AssetPaths {
public:
    // The source asset folder (defaults to the build's configured folder, or PLATFORMER_ASSETS).
    static const std::string& root();
    static void setRoot(std::string dir);
    // Generated assets (atlases, WAVs) made at build time.
    static const std::string& generatedRoot();
    static void setGeneratedRoot(std::string dir);

    // The full path of a content-relative path, or nullopt when the path is not allowed.
    static std::optional<std::string> resolve(std::string_view relative);
    // Like resolve, but prefers the generated folder when the file exists there.
    static std::optional<std::string> resolveGenerated(std::string_view relative);
    static bool isSafeRelative(std::string_view relative);

    // The whole file, or nullopt (the caller reports the error with its own context).
    static std::optional<std::string> readText(const std::string& fullPath);
};

} // namespace eng
