#pragma once
// A map made in the Tiled editor, as read from its JSON formats (.tmj map, .tsj tileset): only
// what the game uses, already checked (see TiledLoader). Coordinates stay in the map's pixels,
// y down, as the editor shows them; LevelMapBuilder converts them to world units.
#include "platform/math/Vec2.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A custom property. `value` holds the JSON the editor wrote: a bool, number or string; for
// "class" properties an object of member name to value; for "object" the referenced object id.
struct TiledProperty {
    enum class Type { String, Int, Float, Bool, Color, File, Object, Class };
    std::string name;
    Type type = Type::String;
    std::string propertyType; // the custom type's name for Class (and enum-valued) properties
    nlohmann::json value;
};

struct TiledProperties {
    std::vector<TiledProperty> list;
    const TiledProperty* find(std::string_view name) const {
        for (auto& p : list)
            if (p.name == name) return &p;
        return nullptr;
    }
    // The value of a string property, or fallback when there is none (wrong types were refused
    // by whoever asked for it by name; see LevelMapBuilder).
    std::string string(std::string_view name, std::string fallback = {}) const {
        const TiledProperty* p = find(name);
        return p && p->value.is_string() ? p->value.get<std::string>() : fallback;
    }
};

// Global tile ids: the top bits of a layer cell or a tile object's gid are flip flags.
struct TiledGid {
    static constexpr uint32_t FlipHorizontal = 0x80000000u;
    static constexpr uint32_t FlipVertical = 0x40000000u;
    static constexpr uint32_t FlipDiagonal = 0x20000000u; // transpose (with the others: 90° turns)
    static constexpr uint32_t Rotate120 = 0x10000000u;    // hexagonal maps only; refused here
    static constexpr uint32_t FlagMask = 0xF0000000u;
    static uint32_t id(uint32_t gid) { return gid & ~FlagMask; }
    static uint32_t flags(uint32_t gid) { return gid & FlagMask; }
};

struct TiledObject {
    enum class Shape { Rectangle, Ellipse, Point, Polygon, Polyline, Tile, Text };
    int id = 0;
    std::string name;
    std::string className; // "class" (Tiled 1.9+) or "type" (older files)
    Shape shape = Shape::Rectangle;
    float x = 0, y = 0;    // pixels; a tile object's x, y is the bottom-left of its image
    float width = 0, height = 0;
    float rotation = 0;    // degrees, clockwise as the editor shows it
    uint32_t gid = 0;      // tile objects: with flip flags
    bool visible = true;
    std::vector<Vec2> points; // polygon / polyline: pixels relative to (x, y)
    TiledProperties properties;
    int index = 0; // place in its layer, for messages
};

struct TiledTile {
    int id = 0; // local id in its tileset
    std::string className;
    TiledProperties properties;
    std::vector<TiledObject> collision; // the tile's collision editor shapes, pixels from its top-left
    int imageWidth = 0, imageHeight = 0; // collection-of-images tilesets: this tile's image size
};

struct TiledTileset {
    std::string name;
    std::string file; // asset path of the .tsj, empty when embedded in the map
    uint32_t firstGid = 1;
    int tileWidth = 0, tileHeight = 0;
    int tileCount = 0;
    int columns = 0; // 0 for a collection of images
    TiledProperties properties;
    std::vector<TiledTile> tiles; // only the tiles that carry data, by ascending id

    // nullptr when the tile carries no data (or does not exist).
    const TiledTile* tile(int localId) const;
    // Whether a local id names a tile of this set.
    bool hasTile(int localId) const;
};

struct TiledLayer {
    enum class Kind { Tiles, Objects, Image };
    Kind kind = Kind::Tiles;
    int id = 0;
    std::string name;
    std::string path; // "Group/Name" for layers inside group layers
    std::string className;
    bool visible = true;
    float opacity = 1;
    Vec2 offset;              // pixels, summed over enclosing groups
    Vec2 parallax{1, 1};
    TiledProperties properties; // the layer's own, over those of its groups
    int width = 0, height = 0;  // tile layers: equal to the map's
    std::vector<uint32_t> data; // tile layers: width * height gids, row by row from the top
    std::vector<TiledObject> objects;
    std::string image; // image layers: as written in the file
    int index = 0;     // place among the map's layers (after flattening groups)

    uint32_t at(int col, int row) const {
        return col < 0 || row < 0 || col >= width || row >= height ? 0 : data[size_t(row) * size_t(width) + size_t(col)];
    }
};

struct TiledMap {
    std::string file; // asset path, for messages
    int width = 0, height = 0;        // in tiles
    int tileWidth = 0, tileHeight = 0; // pixels
    std::string backgroundColor;
    TiledProperties properties;
    std::vector<TiledTileset> tilesets; // by ascending firstGid
    std::vector<TiledLayer> layers;     // drawing order, groups flattened

    struct TileRef {
        const TiledTileset* tileset = nullptr;
        int localId = -1;
        explicit operator bool() const { return tileset != nullptr; }
    };
    // The tileset and local id of a gid (flags ignored); empty for 0 or an unknown id.
    TileRef resolve(uint32_t gid) const;
    const TiledLayer* layer(std::string_view name) const;
};

} // namespace eng
