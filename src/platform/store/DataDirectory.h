#pragma once
// Where the user's own files live (the saved store, the log): a per-user, per-game folder.
// Desktop: $XDG_DATA_HOME/platformer, else ~/.local/share/platformer. Android: the app's
// internal storage. PLATFORMER_DATA_DIR in the environment, or setOverride(), replaces it.
#include <filesystem>

namespace eng {

class DataDirectory {
public:
    // The folder; not created. Empty only when no home can be found at all.
    static std::filesystem::path get();
    // The folder, created with its parents if missing. Empty (with a logged error) on failure.
    static std::filesystem::path create();
    // Use this folder instead (tests pass a temporary one); an empty path restores the default.
    static void setOverride(std::filesystem::path dir);
};

} // namespace eng
