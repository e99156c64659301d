// The Tiled map loader: what it reads, and that every malformed map is refused with a message
// naming the file and the place, without a crash.
#include "support/TempDir.h"

#include "platform/assets/AssetPaths.h"
#include "platform/scene/ContentError.h"
#include "platform/tiled/TiledLoader.h"

#include <gmock/gmock.h>

#include <map>
#include <random>

using ::testing::HasSubstr;
using Json = nlohmann::json;

namespace test {
namespace {

// A 4 x 3 map with an embedded tileset of 4 tiles (gids 1..4) and an external one (gids 11..12).
Json smallMap() {
    // Cells are stored row by row, so cell = row * 4 + column: the 3 at column 2, row 1 is cell 6.
    // 2147483649 is 0x80000001, gid 1 with the top bit set as a horizontal flip, and the object
    // gid 1073741835 is 0x4000000B, gid 11 with the vertical flip bit. Gids 5 to 10 belong to no
    // tileset on purpose. The tests reach into this map by index and quote its ids and
    // coordinates, so reordering or renumbering anything here changes what they check.
    return Json::parse(R"({
      "type": "map", "orientation": "orthogonal", "infinite": false, "renderorder": "right-down",
      "width": 4, "height": 3, "tilewidth": 24, "tileheight": 24,
      "properties": [{"name": "music", "type": "string", "value": "level"}],
      "tilesets": [
        {"firstgid": 1, "name": "ground", "tilewidth": 24, "tileheight": 24, "tilecount": 4, "columns": 2,
         "properties": [{"name": "atlas", "type": "string", "value": "art/tiles"}],
         "tiles": [{"id": 2, "properties": [{"name": "frame", "type": "string", "value": "ground/slope45"}],
                    "objectgroup": {"objects": [{"id": 1, "x": 0, "y": 0, "polygon": [{"x": 0, "y": 24}, {"x": 24, "y": 0}, {"x": 24, "y": 24}]}]}}]},
        {"firstgid": 11, "source": "sets/extra.tsj"}
      ],
      "layers": [
        {"type": "tilelayer", "id": 1, "name": "Ground", "width": 4, "height": 3, "x": 0, "y": 0,
         "data": [0, 0, 0, 0,  0, 0, 3, 0,  1, 2, 2147483649, 12]},
        {"type": "group", "id": 5, "name": "Props", "offsetx": 10, "properties": [{"name": "tag", "type": "string", "value": "Prop"}],
         "layers": [{"type": "objectgroup", "id": 2, "name": "Things", "offsetx": 2, "objects": [
            {"id": 7, "name": "Coin", "class": "Coin", "x": 48, "y": 24, "width": 0, "height": 0, "point": true,
             "properties": [{"name": "Coin.coinToAdd", "type": "int", "value": 5}, {"name": "target", "type": "object", "value": 8}]},
            {"id": 8, "name": "Path", "type": "Legacy", "x": 10, "y": 20, "polyline": [{"x": 0, "y": 0}, {"x": 48, "y": 0}]},
            {"id": 9, "gid": 1073741835, "x": 0, "y": 72, "width": 24, "height": 24}
         ]}]}
      ]
    })");
}

// Two tiles placed at firstgid 11 cover gids 11 and 12. The tile height of 48 differs from the
// map's 24, so a test can tell that the value came from this file.
const char* kExtraTileset = R"({"type": "tileset", "name": "extra", "tilewidth": 24, "tileheight": 48, "tilecount": 2, "columns": 2,
    "tiles": [{"id": 1, "class": "Tall", "properties": [{"name": "collision", "type": "string", "value": "none"}]}]})";

// Runs the loader without touching the disk: external tilesets are served from a map of path to
// text that a test may change before parsing.
class TiledMapTest : public ::testing::Test {
protected:
    // The key is the path after joining: "sets/extra.tsj" named inside "levels/test.tmj" becomes
    // "levels/sets/extra.tsj".
    std::map<std::string, std::string> files{{"levels/sets/extra.tsj", kExtraTileset}};
    // The lambda looks into files when it is called, not when it is made, so a test that replaces
    // an entry gets the new text on its next parse. An unknown path gives nullopt, which stands
    // for a file that cannot be read.
    eng::TiledLoader::FileReader reader = [this](const std::string& path) -> std::optional<std::string> {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    // Goes through text even though the map is already a Json value, so the loader's own JSON
    // parsing is part of what is tested.
    eng::TiledMap parse(const Json& j) { return eng::TiledLoader::parse(j.dump(), "levels/test.tmj", reader); }
    // Takes raw text instead of Json so that broken JSON can be passed too. Just ContentError is
    // caught; another exception type escapes and fails the test.
    std::string errorOf(const std::string& text) {
        try {
            eng::TiledLoader::parse(text, "levels/test.tmj", reader);
        } catch (const eng::ContentError& e) {
            return e.what();
        }
        // An accepted map yields this text, which contains none of the expected messages, so the
        // matcher fails and shows why.
        return "(no error)";
    }
};

TEST_F(TiledMapTest, ReadsLayersTilesetsObjectsAndProperties) {
    eng::TiledMap m = parse(smallMap());
    EXPECT_EQ(m.width, 4);
    EXPECT_EQ(m.height, 3);
    EXPECT_EQ(m.properties.string("music"), "level");
    // ASSERT, not EXPECT, because the lines below index into the list and must not run if it is
    // shorter.
    ASSERT_EQ(m.tilesets.size(), 2u);
    EXPECT_EQ(m.tilesets[1].file, "levels/sets/extra.tsj");
    EXPECT_EQ(m.tilesets[1].tileHeight, 48);

    ASSERT_EQ(m.layers.size(), 2u) << "the group is flattened into its layers";
    const eng::TiledLayer& ground = m.layers[0];
    // Column first, then row: (2, 1) is cell 1 * 4 + 2 = 6, which holds gid 3.
    EXPECT_EQ(ground.at(2, 1), 3u);
    EXPECT_EQ(ground.at(9, 9), 0u) << "outside the grid reads as empty";

    const eng::TiledLayer& things = m.layers[1];
    // The group leaves its name in the path of the layer it contained, joined with a slash.
    EXPECT_EQ(things.path, "Props/Things");
    EXPECT_EQ(things.offset, eng::Vec2(12, 0)) << "offsets add up through groups";
    EXPECT_EQ(things.properties.string("tag"), "Prop") << "a group's properties reach its layers";
    ASSERT_EQ(things.objects.size(), 3u);
    const eng::TiledObject& coin = things.objects[0];
    EXPECT_EQ(coin.shape, eng::TiledObject::Shape::Point);
    EXPECT_EQ(coin.className, "Coin");
    ASSERT_NE(coin.properties.find("Coin.coinToAdd"), nullptr);
    EXPECT_EQ(coin.properties.find("Coin.coinToAdd")->type, eng::TiledProperty::Type::Int);
    // The stored value is the plain number 8, so the declared type is what separates an object
    // reference from an int.
    EXPECT_EQ(coin.properties.find("target")->type, eng::TiledProperty::Type::Object);
    EXPECT_EQ(things.objects[1].className, "Legacy") << "pre-1.9 files call the class \"type\"";
    EXPECT_EQ(things.objects[1].shape, eng::TiledObject::Shape::Polyline);
    ASSERT_EQ(things.objects[1].points.size(), 2u);
    // This object has neither a point flag nor a point list; its gid is what makes it a tile
    // object.
    EXPECT_EQ(things.objects[2].shape, eng::TiledObject::Shape::Tile);

    // tile() takes the local id, not the gid: local 2 in the tileset starting at 1 is gid 3.
    const eng::TiledTile* slope = m.tilesets[0].tile(2);
    ASSERT_NE(slope, nullptr);
    ASSERT_EQ(slope->collision.size(), 1u);
    EXPECT_EQ(slope->collision[0].shape, eng::TiledObject::Shape::Polygon);
    EXPECT_EQ(m.tilesets[0].tile(1), nullptr) << "a tile without data has no entry";
}

// The local id is the gid without its flip bits, minus the tileset's firstgid: 12 - 11 = 1 in the
// second tileset. 0xE0000002 has the three top bits set, so all three flips apply, and the
// remaining 2 gives local id 2 - 1 = 1 in the first.
TEST_F(TiledMapTest, GidsMapToTilesetsAndKeepTheirFlipFlags) {
    eng::TiledMap m = parse(smallMap());
    struct Case {
        uint32_t gid;
        int tileset, local;
        uint32_t flags;
    } cases[] = {
        {1, 0, 0, 0},
        {4, 0, 3, 0},
        {11, 1, 0, 0},
        {12, 1, 1, 0},
        {0x80000001u, 0, 0, eng::TiledGid::FlipHorizontal},
        {0x4000000Bu, 1, 0, eng::TiledGid::FlipVertical},
        {0xE0000002u, 0, 1, eng::TiledGid::FlipHorizontal | eng::TiledGid::FlipVertical | eng::TiledGid::FlipDiagonal},
    };
    for (const Case& c : cases) {
        // The gid goes in with its flags still on, so resolve itself has to mask them off before
        // it searches the tilesets.
        auto ref = m.resolve(c.gid);
        ASSERT_TRUE(ref) << c.gid;
        // Compares addresses: the result points into m.tilesets, so it is of use only while that
        // map is alive and its list unchanged.
        EXPECT_EQ(ref.tileset, &m.tilesets[size_t(c.tileset)]) << c.gid;
        EXPECT_EQ(ref.localId, c.local) << c.gid;
        EXPECT_EQ(eng::TiledGid::flags(c.gid), c.flags) << c.gid;
    }
    // The edges of the gaps: 0 is the empty cell, 5 and 10 are the first and last gid between the
    // two tilesets, and 13 is the first one past 11 + 2 tiles.
    for (uint32_t gid : {0u, 5u, 10u, 13u}) EXPECT_FALSE(m.resolve(gid)) << gid << " is in no tileset";
    EXPECT_EQ(m.layers[0].at(2, 2), 0x80000001u) << "the layer keeps the flags";
}

// Encodes the cells by hand, so the loader's decoder is checked against an independent encoder. 12
// cells of 4 bytes are 48 bytes, which divides by 3, so the result is 64 characters without
// padding.
TEST_F(TiledMapTest, ReadsUncompressedBase64Data) {
    Json j = smallMap();
    // 12 little-endian gids: eleven 0s and one 3 at cell 6.
    std::string bytes(48, '\0');
    // Low byte first: cell 6 begins at byte 24, and a 3 there with three zero bytes after it reads
    // as gid 3.
    bytes[6 * 4] = 3;
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended into the bits
        // of its neighbours.
        uint32_t v = uint8_t(bytes[i]) << 16 | uint8_t(bytes[i + 1]) << 8 | uint8_t(bytes[i + 2]);
        // Takes four groups of 6 bits from the top down. For the bytes 3, 0, 0 v is 0x030000, the
        // groups are 0, 48, 0, 0, and the text is "AwAA".
        for (int k = 3; k >= 0; --k) b64 += abc[(v >> (6 * k)) & 63];
    }
    j["layers"][0]["data"] = b64;
    j["layers"][0]["encoding"] = "base64";
    eng::TiledMap m = parse(j);
    EXPECT_EQ(m.layers[0].at(2, 1), 3u);
    // Cell 8 holds gid 1 in the array form of the map, so a 0 here shows that the base64 text
    // really replaced it.
    EXPECT_EQ(m.layers[0].at(0, 2), 0u);
}

// A relative path starts from the folder of the file that names it, and ".." and "." are resolved
// on the way. One ".." from levels/ reaches the asset root and is allowed; a second would climb
// out and gives nullopt.
TEST_F(TiledMapTest, JoinsPathsInsideTheAssetFolderOnly) {
    EXPECT_EQ(eng::TiledLoader::joinRelative("levels/a.tmj", "tiles.tsj"), "levels/tiles.tsj");
    EXPECT_EQ(eng::TiledLoader::joinRelative("levels/a.tmj", "../sets/./t.tsj"), "sets/t.tsj");
    EXPECT_EQ(eng::TiledLoader::joinRelative("levels/a.tmj", "../../etc/passwd"), std::nullopt);
    EXPECT_EQ(eng::TiledLoader::joinRelative("levels/a.tmj", "/etc/passwd"), std::nullopt);
    // This would stay inside the root if the backslash were read as a separator, so it is the
    // backslash itself that is refused.
    EXPECT_EQ(eng::TiledLoader::joinRelative("levels/a.tmj", "..\\x.tsj"), std::nullopt);
    EXPECT_EQ(eng::TiledLoader::joinRelative("levels/a.tmj", "C:/x.tsj"), std::nullopt);
}

// The one test here that uses load and real files, so the asset root has to point at the temporary
// folder before the first load.
TEST_F(TiledMapTest, LoadsFromTheAssetFolder) {
    TempDir dir;
    // The root is shared by the whole process, so it is put back at the end; other tests would
    // otherwise look in a folder that is gone.
    std::string previous = eng::AssetPaths::root();
    eng::AssetPaths::setRoot(dir.str());
    dir.write("levels/test.tmj", smallMap().dump());
    dir.write("levels/sets/extra.tsj", kExtraTileset);
    eng::TiledMap m = eng::TiledLoader::load("levels/test.tmj");
    EXPECT_EQ(m.file, "levels/test.tmj");
    EXPECT_EQ(m.tilesets[1].name, "extra");
    // One path leaves the asset folder and the other names no file; both must arrive as
    // ContentError, the same type parse throws.
    EXPECT_THROW(eng::TiledLoader::load("../outside.tmj"), eng::ContentError);
    EXPECT_THROW(eng::TiledLoader::load("levels/missing.tmj"), eng::ContentError);
    eng::AssetPaths::setRoot(previous);
}

// Each malformed map: what is changed, and what the message must say besides the file name.
struct Malformed {
    const char* what;
    // Gets its own copy of the valid map and should make one fault, so that the message can be
    // tied to that fault.
    std::function<void(Json&)> edit;
    // A part of the message, not the whole, so wording around it may change freely.
    const char* says;
};

// Changes the valid map in one respect per case and checks that the message leads to the place of
// the fault.
TEST_F(TiledMapTest, RefusesMalformedMapsWithClearMessages) {
    // Some edits need arithmetic to follow. Cell 5 is row 1, column 1, and its gid 9 lies in the
    // gap between the tilesets. Dropping one cell leaves 11 where 4 x 3 needs 12. Firstgid 3 falls
    // inside the first tileset's 1 to 4, and tile id 4 is one past the last of 4 tiles. 0x80000000
    // is a flip bit on gid 0. JSON cannot write NaN, so that case uses 1e300, a valid number far
    // beyond what a float holds.
    const Malformed cases[] = {
        {"wrong orientation", [](Json& j) { j["orientation"] = "isometric"; }, "orientation 'isometric'"},
        {"infinite", [](Json& j) { j["infinite"] = true; }, "infinite maps"},
        {"no width", [](Json& j) { j.erase("width"); }, "\"width\" is missing"},
        {"huge", [](Json& j) { j["width"] = 4096; j["height"] = 4096; }, "larger than"},
        {"negative size", [](Json& j) { j["height"] = -3; }, "\"height\" is -3"},
        {"string size", [](Json& j) { j["tilewidth"] = "24"; }, "\"tilewidth\" must be a whole number"},
        {"data too short", [](Json& j) { j["layers"][0]["data"].erase(0); }, "layer 'Ground' (id 1): \"data\" has 11 cells"},
        {"layer size", [](Json& j) { j["layers"][0]["width"] = 5; }, "the layer is 5 x 3 tiles"},
        {"gid out of range", [](Json& j) { j["layers"][0]["data"][5] = 9; }, "layer 'Ground' (id 1): tile at column 1, row 1 (cell 5): gid 9"},
        {"gid negative", [](Json& j) { j["layers"][0]["data"][3] = -1; }, "tile at column 3, row 0 (cell 3): -1 is not a tile id"},
        {"gid not a number", [](Json& j) { j["layers"][0]["data"][0] = "x"; }, "cell 0"},
        {"hexagonal flag", [](Json& j) { j["layers"][0]["data"][0] = 0x10000001u; }, "120°"},
        {"flags on empty", [](Json& j) { j["layers"][0]["data"][0] = 0x80000000u; }, "an empty cell with flip flags"},
        {"compressed", [](Json& j) { j["layers"][0]["data"] = "eJw="; j["layers"][0]["encoding"] = "base64"; j["layers"][0]["compression"] = "zlib"; }, "compressed tile data (zlib)"},
        {"bad base64", [](Json& j) { j["layers"][0]["data"] = "!!!!"; j["layers"][0]["encoding"] = "base64"; }, "not valid base64"},
        {"unknown layer type", [](Json& j) { j["layers"][0]["type"] = "hexlayer"; }, "unknown layer type 'hexlayer'"},
        {"layers missing", [](Json& j) { j.erase("layers"); }, "\"layers\" list"},
        {"object gid", [](Json& j) { j["layers"][1]["layers"][0]["objects"][2]["gid"] = 99; }, "object 2 (id 9) at (0, 72) px: the object's tile: gid 99"},
        {"bad property type", [](Json& j) { j["layers"][1]["layers"][0]["objects"][0]["properties"][0]["value"] = "five"; },
         "object 0 'Coin' (id 7) at (48, 24) px, property 'Coin.coinToAdd': a int property needs a whole number"},
        {"unknown property type", [](Json& j) { j["properties"][0]["type"] = "vector"; }, "unknown property type 'vector'"},
        {"duplicate property", [](Json& j) { j["properties"].push_back(j["properties"][0]); }, "property 'music': the property is given twice"},
        {"nameless property", [](Json& j) { j["properties"][0].erase("name"); }, "a property needs a name"},
        {"polygon of two", [](Json& j) { j["tilesets"][0]["tiles"][0]["objectgroup"]["objects"][0]["polygon"].erase(0); }, "tile 2, collision, object 0 (id 1) at (0, 0) px: a polygon needs 3 points"},
        {"nan coordinate", [](Json& j) { j["layers"][1]["layers"][0]["objects"][1]["x"] = 1e300; }, "\"x\" is out of range"},
        {"Tiled object template", [](Json& j) { j["layers"][1]["layers"][0]["objects"][0]["template"] = "coin.tx"; }, "Detach Template"},
        {"tile id past tilecount", [](Json& j) { j["tilesets"][0]["tiles"][0]["id"] = 4; }, "tileset 0 'ground', tile entry 0: \"id\" is 4"},
        {"overlapping tilesets", [](Json& j) { j["tilesets"][1]["firstgid"] = 3; }, "overlap"},
        {"tileset outside assets", [](Json& j) { j["tilesets"][1]["source"] = "../../../secret.tsj"; }, "outside the asset folder"},
        {"tileset missing", [](Json& j) { j["tilesets"][1]["source"] = "nope.tsj"; }, "levels/nope.tsj' cannot be read"},
        {"chunks", [](Json& j) { j["layers"][0]["chunks"] = Json::array(); }, "chunked"},
        {"group without layers", [](Json& j) { j["layers"][1].erase("layers"); }, "a group layer needs"},
        {"layers not objects", [](Json& j) { j["layers"][0] = 5; }, "a layer must be a JSON object"},
    };
    for (const Malformed& c : cases) {
        // A new map for each case, so that edits do not add up.
        Json j = smallMap();
        // The edits use operator[], which adds a key that does not exist. That is how "encoding"
        // or "chunks" get in, but a misspelt key is added just as quietly and leaves the map
        // valid.
        c.edit(j);
        std::string e = errorOf(j.dump());
        EXPECT_THAT(e, HasSubstr("levels/test.tmj: ")) << c.what;
        EXPECT_THAT(e, HasSubstr(c.says)) << c.what;
    }
}

// Covers faults of the text as a whole, before any map field is read, and faults in a tileset file
// the map refers to.
TEST_F(TiledMapTest, RefusesBadFilesAndBadTilesetFilesNamingThem) {
    EXPECT_THAT(errorOf("{\"width\": "), HasSubstr("levels/test.tmj: not valid JSON"));
    // XML gets a hint on how to save the map, where a cut-off JSON text above gets the plain parse
    // error.
    EXPECT_THAT(errorOf("<map version=\"1.10\"></map>"), HasSubstr("save the map in Tiled's JSON format"));
    EXPECT_THAT(errorOf("[]"), HasSubstr("the map must be a JSON object"));
    EXPECT_THAT(errorOf(R"({"type": "tileset"})"), HasSubstr("this is not a map file"));

    // Replaces the text the reader serves; the map stays valid, so the message must come from the
    // tileset.
    files["levels/sets/extra.tsj"] = R"({"name": "extra", "tilewidth": 0, "tileheight": 48})";
    EXPECT_THAT(errorOf(smallMap().dump()), HasSubstr("levels/sets/extra.tsj: tileset 'extra': \"tilewidth\" is 0"))
        << "faults inside an external tileset name the tileset's file";
    files["levels/sets/extra.tsj"] = "<tileset/>";
    EXPECT_THAT(errorOf(smallMap().dump()), HasSubstr("levels/sets/extra.tsj: not valid JSON"));
}

// Random byte and structure changes of a valid map never crash the loader: it either reads the
// map or refuses it with a ContentError. Seeded, so every run checks the same inputs.
TEST_F(TiledMapTest, MutatedMapsAreReadOrRefusedNeverCrash) {
    // The standard fixes the output of mt19937 for a given seed, and the plain % below keeps the
    // choices the same everywhere. The standard distributions may differ between libraries.
    std::mt19937 rng(20240611);
    const std::string base = smallMap().dump();
    // Values that tend to hit limits: negative, all 32 bits set, too large for a float, the wrong
    // JSON type, and a layer type that expects children.
    const char* tokens[] = {"-1", "4294967295", "1e40", "null", "[]", "{}", "\"\"", "true", "0", "99999999", "\"group\""};
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = base;
        int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // The text cannot become empty, since at most 4 edits remove at most 8 characters each
            // from a much longer map, so the % never divides by zero.
            size_t at = rng() % text.size();
            switch (rng() % 4) {
            case 0: text[at] = char(rng() % 128); break;
            // erase stops at the end of the string, so a count reaching past it is fine.
            case 1: text.erase(at, 1 + rng() % 8); break;
            case 2: text.insert(at, tokens[rng() % std::size(tokens)]); break;
            default: {
                // Replace a number with a token, which keeps the JSON valid more often.
                size_t d = text.find_first_of("0123456789", at);
                // Replaces one digit, not the whole number: -1 put over the 2 of 24 gives -14. If
                // no digit follows, the edit does nothing.
                if (d != std::string::npos) text.replace(d, 1, tokens[rng() % std::size(tokens)]);
            }
            }
        }
        try {
            eng::TiledMap m = eng::TiledLoader::parse(text, "levels/test.tmj", reader);
            // A map that was accepted must also be usable, so each cell is read and resolved; the
            // results do not matter, only that the calls return.
            for (auto& l : m.layers)
                for (int y = 0; y < l.height; ++y)
                    for (int x = 0; x < l.width; ++x) (void)m.resolve(l.at(x, y));
        } catch (const eng::ContentError& e) {
            // Only ContentError counts as a refusal; any other exception leaves the loop and fails
            // the test.
            ++refused;
            EXPECT_THAT(std::string(e.what()), HasSubstr("test"));
        }
    }
    // Guards the test itself: if no mutation was refused, the loop would have shown nothing about
    // refusals.
    EXPECT_GT(refused, 0);
}

} // namespace
} // namespace test
