#pragma once
// Reads Tiled maps (.tmj) and tilesets (.tsj, or embedded in the map). Files are untrusted: every
// problem is a ContentError whose message names the file and the layer, object or tile (index and
// position), and no input can make the loader read out of range or outside the asset folder.
//
// Accepted: orthogonal, finite maps; tile data as a JSON array of gids or as uncompressed base64;
// tile, object, image and group layers (groups are flattened). Refused with a message saying what
// to change in the editor: other orientations, infinite maps, compressed data, Tiled object
// templates (.tx/.tj), hexagonal rotation flags.
#include "platform/tiled/TiledMap.h"

#include <functional>
#include <optional>
#include <string>

namespace eng {

class TiledLoader {
public:
    static constexpr int kMaxSide = 4096;                  // tiles per side
    static constexpr int64_t kMaxCells = 4 * 1024 * 1024;  // width * height
    static constexpr int kMaxLayers = 512;
    static constexpr int kMaxObjectsPerLayer = 65536;
    static constexpr int kMaxTilesets = 64;
    static constexpr int kMaxTilesPerSet = 65536;
    static constexpr int kMaxPoints = 4096;               // per polygon / polyline
    static constexpr int kMaxTilePixels = 1024;            // tile width and height
    static constexpr size_t kMaxFileBytes = 64u << 20;
    static constexpr int kMaxPropertyDepth = 8;            // nested class properties

    // A map by its asset path ("levels/level1.tmj"). External tilesets are found relative to the
    // map's folder and must stay inside the asset folder.
    static TiledMap load(const std::string& assetPath);

    // Reads the text of an asset-relative file; nullopt when it does not exist or cannot be read.
    using FileReader = std::function<std::optional<std::string>(const std::string& assetPath)>;
    // The same from text already in memory (tests, tools). fileName is the asset path used for
    // messages and to find external tilesets through `read`.
    static TiledMap parse(const std::string& text, const std::string& fileName, const FileReader& read);

    // "levels/../x.tsj" style joins, normalised; nullopt when the result leaves the asset folder.
    static std::optional<std::string> joinRelative(const std::string& fromFile, const std::string& relative);
};

} // namespace eng
