#pragma once

#include "ArtSprite.h"

#include <map>
#include <optional>
#include <string>

namespace toolsrc { class TextSource; }

namespace artgen {

// Reads .art sources (the format is described in docs/art.md). Shared palettes are
// looked up by name in one folder, so a source can never reach outside it.
class ArtParser {
public:
    explicit ArtParser(std::string paletteDir) : paletteDir_(std::move(paletteDir)) {}

    // Throws toolsrc::SourceError naming the file and line of the first fault.
    ArtSprite parse(const toolsrc::TextSource& source, const std::string& spriteName) const;

    // "#rgb", "#rrggbb", "#rrggbbaa" or "none".
    static std::optional<Rgba> parseColour(const std::string& text);
    // Sprite, animation, frame and palette names: lower-case letters, digits, '_' and '-'.
    static bool isValidName(const std::string& name);

private:
    using Palette = std::map<char, Rgba>;
    void loadPalette(const toolsrc::TextSource& from, int line, const std::string& name, Palette& palette) const;

    std::string paletteDir_;
};

}  // namespace artgen
