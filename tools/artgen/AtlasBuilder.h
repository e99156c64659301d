#pragma once

#include "ArtSprite.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace artgen {

// Packs the frames of one sheet's sprites into one image and describes them in the
// "frames" hash layout, with the sheet's animations in meta.animations.
class AtlasBuilder {
public:
    static constexpr int kBorder = 1;
    static constexpr int kMaxSide = 4096;

    AtlasBuilder(std::string sheetName, int pixelsPerUnit) : sheet_(std::move(sheetName)), ppu_(pixelsPerUnit) {}

    // Throws toolsrc::SourceError when a frame name is already taken.
    void add(ArtSprite sprite);

    // Packs everything added. Throws std::runtime_error when it does not fit.
    void build();

    const Image& image() const { return image_; }
    const nlohmann::ordered_json& table() const { return table_; }

    // Both write to a temporary name first, so a failed run never leaves half a file.
    void writePng(const std::string& path) const;
    void writeJson(const std::string& path) const;

private:
    std::string sheet_;
    int ppu_;
    std::vector<ArtSprite> sprites_;
    Image image_;
    nlohmann::ordered_json table_;
};

}  // namespace artgen
