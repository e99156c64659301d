/*
 * Reads a Tiled map in JSON, with its external tilesets, into a TiledMap and throws ContentError
 * at the first fault. load() checks the path and supplies a file reader, and parse() runs a
 * MapReader over the text. The reader takes the map's own values, then the tilesets, then the
 * layers, because tile ids in layers are checked against the sorted tilesets. The member ctx_
 * describes the place being read and is put in front of messages, so nested readers extend it and
 * put the outer text back when they finish.
 */
#include "platform/tiled/TiledLoader.h"

#include "platform/assets/AssetPaths.h"
#include "platform/scene/ContentError.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace eng {

using Json = nlohmann::json;

// A binary search, so tiles must be sorted by id, as readTileset() leaves them. Null means the
// tileset has no entry for the id; in a tileset with columns the tile can still exist, which is
// what hasTile() answers.
const TiledTile* TiledTileset::tile(int localId) const {
    auto it = std::lower_bound(tiles.begin(), tiles.end(), localId, [](const TiledTile& t, int id) { return t.id < id; });
    return it != tiles.end() && it->id == localId ? &*it : nullptr;
}

bool TiledTileset::hasTile(int localId) const {
    if (localId < 0) return false;
    // With columns the ids run from 0 to tileCount - 1, and tiles without extra data need no entry
    // in the list.
    if (columns > 0) return localId < tileCount;
    return tile(localId) != nullptr; // a collection of images has exactly the tiles it lists
}

// Takes the last tileset whose firstGid is not above the id, which relies on the ascending order
// made by checkGidRanges(). With firstGids 1 and 101, gid 105 is local tile 4 of the second set.
// The result is empty for id 0, for an id before the first set, and for an id in a gap that no
// tile fills. The tileset pointer refers into this map's own list.
TiledMap::TileRef TiledMap::resolve(uint32_t gid) const {
    uint32_t id = TiledGid::id(gid);
    if (id == 0) return {};
    const TiledTileset* found = nullptr;
    for (auto& ts : tilesets)
        if (ts.firstGid <= id) found = &ts;
    if (!found) return {};
    int local = int(id - found->firstGid);
    if (!found->hasTile(local)) return {};
    return {found, local};
}

// Compares the bare name, not the path with its groups, and returns the first match when several
// layers share a name.
const TiledLayer* TiledMap::layer(std::string_view name) const {
    for (auto& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

namespace {

// Limits the recursion of readLayers(), so a file with extreme nesting ends in a message and not
// in an exhausted stack.
constexpr int kMaxGroupDepth = 32;

std::string describeObject(const TiledObject& o) {
    std::string s = fmt::format("object {}", o.index);
    if (!o.name.empty()) s += fmt::format(" '{}'", o.name);
    return s + fmt::format(" (id {}) at ({:g}, {:g}) px", o.id, o.x, o.y);
}

// The state of one parse: the file and place named in messages, and the tilesets that gids are
// checked against. It refers to the caller's file reader without copying it, so that reader must
// outlive this object.
class MapReader {
public:
    MapReader(std::string file, const TiledLoader::FileReader& read) : file_(std::move(file)), read_(read) {}

    TiledMap readMap(const std::string& text) {
        Json doc = parseJson(text, file_, "map");
        TiledMap map;
        map.file = file_;
        ctx_ = "";
        requireObject(doc, "the map");
        // A file without a "type" is accepted; only a different type is refused.
        if (doc.contains("type") && !(doc["type"].is_string() && doc["type"] == "map"))
            fail("this is not a map file (\"type\" is " + doc["type"].dump() + ")");
        std::string orientation = str(doc, "orientation", "orthogonal");
        if (orientation != "orthogonal")
            fail("orientation '" + orientation + "' is not supported; use Map > Map Properties > Orientation: Orthogonal");
        if (boolean(doc, "infinite", false))
            fail("infinite maps are not supported; untick Map > Map Properties > Infinite");
        map.width = integer(doc, "width", -1, 1, TiledLoader::kMaxSide, true);
        map.height = integer(doc, "height", -1, 1, TiledLoader::kMaxSide, true);
        // The product is taken in 64 bits, so it cannot overflow before it is compared. This limit
        // also bounds the data of each tile layer, since readTileLayer() insists on the map's
        // size.
        if (int64_t(map.width) * map.height > TiledLoader::kMaxCells)
            fail(fmt::format("{} x {} tiles is larger than the {} tiles a map may have", map.width, map.height,
                             TiledLoader::kMaxCells));
        map.tileWidth = integer(doc, "tilewidth", -1, 1, TiledLoader::kMaxTilePixels, true);
        map.tileHeight = integer(doc, "tileheight", -1, 1, TiledLoader::kMaxTilePixels, true);
        map.backgroundColor = str(doc, "backgroundcolor", "");
        map.properties = properties(doc);

        if (doc.contains("tilesets")) {
            const Json& sets = doc["tilesets"];
            if (!sets.is_array()) fail("\"tilesets\" must be a list");
            if (sets.size() > size_t(TiledLoader::kMaxTilesets))
                fail(fmt::format("more than {} tilesets", TiledLoader::kMaxTilesets));
            for (size_t i = 0; i < sets.size(); ++i) map.tilesets.push_back(readTilesetEntry(sets[i], int(i)));
        }
        // Has to run before any layer is read: it sorts the tilesets and sets tilesets_, which
        // checkGid() follows for each cell and tile object.
        checkGidRanges(map);

        if (!doc.contains("layers") || !doc["layers"].is_array()) fail("the map needs a \"layers\" list");
        readLayers(doc["layers"], map, "", {}, TiledProperties{}, true, 1.0f, 0);
        return map;
    }

private:
    // --- errors and values ---
    [[noreturn]] void fail(const std::string& what) const {
        // Gives messages such as "maps/a.tmj: layer 'Ground' (id 3): the tile layer has no
        // "data"". It does not return, so callers go on as if the tested condition holds.
        throw ContentError(file_ + ": " + (ctx_.empty() ? "" : ctx_ + ": ") + what);
    }
    void requireObject(const Json& j, const std::string& what) const {
        if (!j.is_object()) fail(what + " must be a JSON object, got " + std::string(j.type_name()));
    }
    // Throws by itself and not through fail(), because the text may belong to a tileset while
    // file_ still names the map. The size is tested before any parsing is done.
    Json parseJson(const std::string& text, const std::string& file, const char* what) const {
        if (text.size() > TiledLoader::kMaxFileBytes)
            throw ContentError(fmt::format("{}: larger than {} MB", file, TiledLoader::kMaxFileBytes >> 20));
        try {
            return Json::parse(text);
        } catch (const Json::exception& e) {
            std::string hint;
            if (file.ends_with(".tmx") || file.ends_with(".tsx") || (!text.empty() && text.front() == '<'))
                hint = fmt::format("; XML files are not read, save the {} in Tiled's JSON format (.tmj / .tsj)", what);
            throw ContentError(file + ": not valid JSON: " + e.what() + hint);
        }
    }
    // Accepts whole numbers written as floats, such as 3.0, and compares as double, so an
    // oversized value is refused before the cast to int. A missing key returns the fallback
    // without a range check; when the key is required it fails, and the fallback of -1 that
    // callers pass is not used.
    int integer(const Json& o, const char* key, int fallback, int lo, int hi, bool required = false) const {
        if (!o.contains(key)) {
            if (required) fail(std::string("\"") + key + "\" is missing");
            return fallback;
        }
        const Json& v = o[key];
        double d = 0;
        if (v.is_number_integer()) d = double(v.get<int64_t>());
        else if (v.is_number_unsigned()) d = double(v.get<uint64_t>());
        else if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()) d = v.get<double>();
        else fail(std::string("\"") + key + "\" must be a whole number, got " + v.dump());
        if (d < lo || d > hi) fail(fmt::format("\"{}\" is {}, it must be {} to {}", key, v.dump(), lo, hi));
        return int(d);
    }
    float number(const Json& o, const char* key, float fallback) const {
        if (!o.contains(key)) return fallback;
        const Json& v = o[key];
        if (!v.is_number()) fail(std::string("\"") + key + "\" must be a number, got " + v.dump());
        double d = v.get<double>();
        // The bound also keeps the conversion to float finite.
        if (!std::isfinite(d) || std::fabs(d) > 1e9) fail(std::string("\"") + key + "\" is out of range: " + v.dump());
        return float(d);
    }
    std::string str(const Json& o, const char* key, const std::string& fallback) const {
        if (!o.contains(key)) return fallback;
        if (!o[key].is_string()) fail(std::string("\"") + key + "\" must be a string, got " + o[key].dump());
        return o[key].get<std::string>();
    }
    bool boolean(const Json& o, const char* key, bool fallback) const {
        if (!o.contains(key)) return fallback;
        if (!o[key].is_boolean()) fail(std::string("\"") + key + "\" must be true or false, got " + o[key].dump());
        return o[key].get<bool>();
    }
    // Uses "type" when "class" is absent or empty, as Tiled files may hold the class under either
    // key. Layers need care here, because their "type" means something else.
    std::string className(const Json& o) const {
        std::string c = str(o, "class", "");
        return c.empty() ? str(o, "type", "") : c;
    }

    // --- properties ---
    static int depth(const Json& j, int limit) {
        // Stops the recursion just past the limit, so the file cannot decide how deep it goes. The
        // 1 only has to keep the total above the limit: with a limit of 2, four nested lists count
        // as 4, and so do five.
        if (limit < 0) return 1;
        int d = 0;
        if (j.is_object() || j.is_array())
            for (auto& v : j) d = std::max(d, depth(v, limit - 1));
        return (j.is_object() || j.is_array()) ? d + 1 : 0;
    }

    // An owner without a list has no properties. The method is const but changes ctx_, which is
    // mutable for this reason.
    TiledProperties properties(const Json& owner) const {
        TiledProperties out;
        if (!owner.contains("properties")) return out;
        const Json& list = owner["properties"];
        if (!list.is_array()) fail("\"properties\" must be a list of {name, type, value}");
        std::set<std::string> seen;
        std::string outer = ctx_;
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& p = list[i];
            ctx_ = outer + (outer.empty() ? "" : ", ") + fmt::format("property {}", i);
            requireObject(p, "a property");
            TiledProperty prop;
            prop.name = str(p, "name", "");
            if (prop.name.empty()) fail("a property needs a name");
            // Until the name was read, messages could give only the property's index; from here
            // they use the name.
            ctx_ = outer + (outer.empty() ? "" : ", ") + "property '" + prop.name + "'";
            // Names are unique within one owner, so the merge in readLayers() finds at most one
            // match for each.
            if (!seen.insert(prop.name).second) fail("the property is given twice");
            std::string type = str(p, "type", "string");
            prop.propertyType = str(p, "propertytype", "");
            if (!p.contains("value")) fail("the property has no value");
            const Json& v = p["value"];
            auto want = [&](bool ok, const char* what) {
                if (!ok) fail(std::string("a ") + type + " property needs " + what + ", got " + v.dump());
            };
            // In each of these branches the comma first sets the type and then checks that the
            // JSON value has the matching form.
            if (type == "string") prop.type = TiledProperty::Type::String, want(v.is_string(), "text");
            else if (type == "int") prop.type = TiledProperty::Type::Int, want(v.is_number_integer() || v.is_number_unsigned(), "a whole number");
            else if (type == "float") prop.type = TiledProperty::Type::Float, want(v.is_number() && std::isfinite(v.get<double>()), "a number");
            else if (type == "bool") prop.type = TiledProperty::Type::Bool, want(v.is_boolean(), "true or false");
            else if (type == "color") prop.type = TiledProperty::Type::Color, want(v.is_string(), "a colour \"#AARRGGBB\"");
            else if (type == "file") prop.type = TiledProperty::Type::File, want(v.is_string(), "a file path");
            else if (type == "object") prop.type = TiledProperty::Type::Object, want(v.is_number_integer() || v.is_number_unsigned(), "an object id");
            else if (type == "class") {
                prop.type = TiledProperty::Type::Class;
                want(v.is_object(), "an object of member values");
                if (depth(v, TiledLoader::kMaxPropertyDepth) > TiledLoader::kMaxPropertyDepth)
                    fail(fmt::format("class values nest deeper than {} levels", TiledLoader::kMaxPropertyDepth));
            } else {
                fail("unknown property type '" + type + "'");
            }
            // The value stays as JSON in the form just checked, and prop.type tells which form
            // that is. No number is narrowed here.
            prop.value = v;
            out.list.push_back(std::move(prop));
        }
        // Restored only on success; a failure throws out of the whole parse, so the old text is no
        // longer needed.
        ctx_ = outer;
        return out;
    }

    // --- objects ---
    TiledObject readObject(const Json& j, int index, bool inTile) {
        std::string outer = ctx_;
        TiledObject o;
        o.index = index;
        ctx_ = outer + fmt::format("{}object {}", outer.empty() ? "" : ", ", index);
        requireObject(j, "an object");
        o.id = integer(j, "id", 0, 0, std::numeric_limits<int>::max());
        o.name = str(j, "name", "");
        o.x = number(j, "x", 0);
        o.y = number(j, "y", 0);
        // Index, id, name and position are now known, so messages can say which object in the
        // editor is meant. Before this point only the index was available.
        ctx_ = outer + (outer.empty() ? "" : ", ") + describeObject(o);
        if (j.contains("template"))
            fail("Tiled object templates are not read; select the object and use Detach Template");
        o.className = className(j);
        o.width = number(j, "width", 0);
        o.height = number(j, "height", 0);
        if (o.width < 0 || o.height < 0) fail("negative width or height");
        o.rotation = number(j, "rotation", 0);
        o.visible = boolean(j, "visible", true);
        if (j.contains("gid")) {
            // Tile collision shapes are read while the tilesets are still loading, when tilesets_
            // is null, so a gid here could not be checked.
            if (inTile) fail("a tile's collision shape cannot be a tile");
            const Json& g = j["gid"];
            // The full 32 bits are allowed because the top bits of a gid carry the flip flags.
            // Whether the id below them exists is left to checkGid().
            if (!(g.is_number_unsigned() || g.is_number_integer()) || g.get<int64_t>() < 0 || g.get<uint64_t>() > 0xFFFFFFFFull)
                fail("\"gid\" must be a tile id, got " + g.dump());
            o.gid = uint32_t(g.get<uint64_t>());
            o.shape = TiledObject::Shape::Tile;
            checkGid(o.gid, "the object's tile");
        } else if (boolean(j, "point", false)) {
            o.shape = TiledObject::Shape::Point;
        } else if (boolean(j, "ellipse", false)) {
            o.shape = TiledObject::Shape::Ellipse;
        } else if (j.contains("polygon") || j.contains("polyline")) {
            // If both keys are present, the polygon wins. An object with none of the keys tested
            // in this chain keeps the default shape of TiledObject.
            bool polygon = j.contains("polygon");
            o.shape = polygon ? TiledObject::Shape::Polygon : TiledObject::Shape::Polyline;
            const Json& pts = j[polygon ? "polygon" : "polyline"];
            if (!pts.is_array()) fail("the points must be a list of {x, y}");
            if (pts.size() > size_t(TiledLoader::kMaxPoints)) fail(fmt::format("more than {} points", TiledLoader::kMaxPoints));
            if (pts.size() < (polygon ? 3u : 2u)) fail(polygon ? "a polygon needs 3 points or more" : "a polyline needs 2 points or more");
            std::string here = ctx_;
            for (size_t i = 0; i < pts.size(); ++i) {
                ctx_ = here + fmt::format(", point {}", i);
                requireObject(pts[i], "a point");
                if (!pts[i].contains("x") || !pts[i].contains("y")) fail("a point needs x and y");
                // Stored as written, in pixels relative to the object's x and y.
                o.points.push_back({number(pts[i], "x", 0), number(pts[i], "y", 0)});
            }
            ctx_ = here;
        } else if (j.contains("text")) {
            o.shape = TiledObject::Shape::Text;
        }
        o.properties = properties(j);
        ctx_ = outer;
        return o;
    }

    // Keeps the order of the file and gives each object its position in the list, which messages
    // use when an object has no name. One faulty object fails the whole map.
    std::vector<TiledObject> readObjects(const Json& list, bool inTile) {
        if (!list.is_array()) fail("\"objects\" must be a list");
        if (list.size() > size_t(TiledLoader::kMaxObjectsPerLayer))
            fail(fmt::format("more than {} objects", TiledLoader::kMaxObjectsPerLayer));
        std::vector<TiledObject> out;
        out.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) out.push_back(readObject(list[i], int(i), inTile));
        return out;
    }

    // --- tilesets ---
    TiledTileset readTilesetEntry(const Json& entry, int index) {
        ctx_ = fmt::format("tileset {}", index);
        requireObject(entry, "a tileset entry");
        // The upper bound is the complement of the flag bits, so a firstgid cannot reach into
        // them.
        int64_t first = integer(entry, "firstgid", -1, 1, int(TiledGid::FlagMask ^ 0xFFFFFFFFu), true);
        TiledTileset ts;
        if (entry.contains("source")) {
            std::string source = str(entry, "source", "");
            // The source is relative to the map's folder, so it must be joined while file_ still
            // names the map.
            auto path = TiledLoader::joinRelative(file_, source);
            if (!path) fail("the tileset file '" + source + "' is outside the asset folder");
            auto text = read_(*path);
            if (!text) fail("the tileset file '" + *path + "' cannot be read");
            Json doc = parseJson(*text, *path, "tileset");
            std::string mapFile = file_, mapCtx = ctx_;
            file_ = *path; // messages about the tileset's contents name the tileset's file
            ctx_.clear();
            ts = readTileset(doc);
            file_ = mapFile;
            ctx_ = mapCtx;
            ts.file = *path;
        } else {
            ts = readTileset(entry);
        }
        // firstgid belongs to the map's entry and not to the tileset, so it is set after
        // readTileset() has returned a fresh object.
        ts.firstGid = uint32_t(first);
        return ts;
    }

    // Shared by embedded and external tilesets. Zero columns marks a collection of images, whose
    // ids are those listed under "tiles"; otherwise the ids are 0 to tileCount - 1 and the list
    // only adds data to some of them.
    TiledTileset readTileset(const Json& j) {
        requireObject(j, "a tileset");
        TiledTileset ts;
        ts.name = str(j, "name", "");
        // An embedded set extends "tileset 0" to "tileset 0 'ground'". For an external one ctx_
        // was cleared, so the text starts afresh as "tileset 'ground'".
        if (!ts.name.empty()) ctx_ += (ctx_.empty() ? "tileset '" : " '") + ts.name + "'";
        ts.tileWidth = integer(j, "tilewidth", -1, 1, TiledLoader::kMaxTilePixels, true);
        ts.tileHeight = integer(j, "tileheight", -1, 1, TiledLoader::kMaxTilePixels, true);
        ts.tileCount = integer(j, "tilecount", 0, 0, TiledLoader::kMaxTilesPerSet);
        ts.columns = integer(j, "columns", 0, 0, TiledLoader::kMaxTilesPerSet);
        ts.properties = properties(j);
        if (j.contains("tiles")) {
            const Json& tiles = j["tiles"];
            if (!tiles.is_array()) fail("\"tiles\" must be a list");
            if (tiles.size() > size_t(TiledLoader::kMaxTilesPerSet)) fail("too many tiles");
            std::string outer = ctx_;
            for (size_t i = 0; i < tiles.size(); ++i) {
                ctx_ = outer + fmt::format("{}tile entry {}", outer.empty() ? "" : ", ", i);
                const Json& tj = tiles[i];
                requireObject(tj, "a tile");
                TiledTile t;
                if (ts.columns > 0 && ts.tileCount == 0) fail("the tileset has no tiles (\"tilecount\" is 0)");
                // Ids in a collection may have gaps and so run past the number of tiles, hence the
                // wider bound.
                int maxId = ts.columns > 0 ? ts.tileCount - 1 : TiledLoader::kMaxTilesPerSet * 16;
                t.id = integer(tj, "id", -1, 0, maxId, true);
                ctx_ = outer + fmt::format("{}tile {}", outer.empty() ? "" : ", ", t.id);
                t.className = className(tj);
                t.properties = properties(tj);
                t.imageWidth = integer(tj, "imagewidth", 0, 0, 1 << 16);
                t.imageHeight = integer(tj, "imageheight", 0, 0, 1 << 16);
                if (tj.contains("objectgroup")) {
                    const Json& og = tj["objectgroup"];
                    requireObject(og, "a tile's \"objectgroup\"");
                    if (og.contains("objects")) {
                        std::string here = ctx_;
                        ctx_ += ", collision";
                        t.collision = readObjects(og["objects"], true);
                        ctx_ = here;
                    }
                }
                ts.tiles.push_back(std::move(t));
            }
            ctx_ = outer;
            // tile() searches by halves and span() takes the last id as the largest, so both need
            // this order. It also puts equal ids next to each other for the check below.
            std::sort(ts.tiles.begin(), ts.tiles.end(), [](auto& a, auto& b) { return a.id < b.id; });
            for (size_t i = 1; i < ts.tiles.size(); ++i)
                if (ts.tiles[i].id == ts.tiles[i - 1].id) fail(fmt::format("tile {} is listed twice", ts.tiles[i].id));
        }
        if (ts.columns == 0 && ts.tileCount > 0 && ts.tiles.empty())
            fail("a collection of images must list its tiles");
        return ts;
    }

    // How many ids the set takes up from its firstGid. In a collection the highest id decides, not
    // the count: tiles 0, 3 and 7 take up 8 ids.
    static uint32_t span(const TiledTileset& ts) {
        if (ts.columns > 0) return uint32_t(ts.tileCount);
        return ts.tiles.empty() ? 0 : uint32_t(ts.tiles.back().id) + 1;
    }

    void checkGidRanges(TiledMap& map) {
        ctx_.clear();
        std::stable_sort(map.tilesets.begin(), map.tilesets.end(), [](auto& a, auto& b) { return a.firstGid < b.firstGid; });
        for (size_t i = 0; i < map.tilesets.size(); ++i) {
            const TiledTileset& ts = map.tilesets[i];
            // One past the last id, in 64 bits so the sum cannot wrap. firstGid is at least 1, so
            // end - 1 is valid even for a set without tiles.
            uint64_t end = uint64_t(ts.firstGid) + span(ts);
            if (end - 1 > uint64_t(~TiledGid::FlagMask))
                fail(fmt::format("tileset '{}': its ids go past the largest tile id", ts.name));
            // A set with firstgid 1 and 100 tiles ends at 101: the next may start at 101, but not
            // at 100. Gaps are allowed, and resolve() finds no tile in them.
            if (i + 1 < map.tilesets.size() && end > map.tilesets[i + 1].firstGid)
                fail(fmt::format("tilesets '{}' and '{}' overlap (firstgid {} with {} tiles, next firstgid {})", ts.name,
                                 map.tilesets[i + 1].name, ts.firstGid, span(ts), map.tilesets[i + 1].firstGid));
        }
        // The map is a local of readMap() that lives until the parse ends, and its tilesets do not
        // change after this point.
        tilesets_ = &map;
    }

    // Passes an empty cell or an existing tile, so resolve() finds a tile for each nonzero gid
    // stored in the map. An empty cell must have its flip flags clear too.
    void checkGid(uint32_t gid, const std::string& what) const {
        if (gid & TiledGid::Rotate120) fail(what + ": the 120° rotation flag is for hexagonal maps");
        if (TiledGid::id(gid) == 0) {
            if (TiledGid::flags(gid)) fail(what + ": an empty cell with flip flags");
            return;
        }
        if (!tilesets_->resolve(gid)) fail(fmt::format("{}: gid {} is not a tile of any tileset", what, TiledGid::id(gid)));
    }

    // --- layers ---
    void readLayers(const Json& list, TiledMap& map, const std::string& prefix, Vec2 offset, const TiledProperties& inherited,
                    bool visible, float opacity, int depth) {
        if (depth > kMaxGroupDepth) fail("group layers nest too deep");
        for (size_t i = 0; i < list.size(); ++i) {
            // Counts the layers of all groups together, since nested calls append to the same
            // list.
            if (map.layers.size() >= size_t(TiledLoader::kMaxLayers)) fail(fmt::format("more than {} layers", TiledLoader::kMaxLayers));
            const Json& lj = list[i];
            ctx_ = fmt::format("layer {}{}", prefix, i);
            requireObject(lj, "a layer");
            TiledLayer layer;
            layer.name = str(lj, "name", "");
            layer.id = integer(lj, "id", 0, 0, std::numeric_limits<int>::max());
            layer.path = prefix + layer.name;
            ctx_ = fmt::format("layer '{}' (id {})", layer.path, layer.id);
            std::string type = str(lj, "type", "");
            // A layer's "type" is its kind, such as "tilelayer". Without a "class" key an empty
            // object is passed, so that className() does not fall back to that kind.
            layer.className = className(lj.contains("class") ? lj : Json::object());
            // Groups pass their state down: a hidden group hides what is in it, opacities multiply
            // (0.5 inside 0.5 gives 0.25) and offsets add up.
            layer.visible = visible && boolean(lj, "visible", true);
            layer.opacity = opacity * std::clamp(number(lj, "opacity", 1), 0.0f, 1.0f);
            layer.offset = offset + Vec2{number(lj, "offsetx", 0), number(lj, "offsety", 0)};
            layer.parallax = {number(lj, "parallaxx", 1), number(lj, "parallaxy", 1)};
            TiledProperties own = properties(lj);
            // Starts from the group's properties. An own property of the same name replaces the
            // inherited one in its place, and others are appended: with "collision" = "solid" on
            // the group and "oneway" on the layer, the layer ends up with the single value
            // "oneway".
            layer.properties = inherited;
            for (auto& p : own.list) {
                auto it = std::find_if(layer.properties.list.begin(), layer.properties.list.end(),
                                       [&](auto& q) { return q.name == p.name; });
                if (it != layer.properties.list.end()) *it = p;
                else layer.properties.list.push_back(p);
            }
            if (type == "group") {
                if (!lj.contains("layers") || !lj["layers"].is_array()) fail("a group layer needs a \"layers\" list");
                // Groups are flattened: the children join map.layers in file order with the values
                // gathered so far, and the group adds no layer itself. Its name survives in their
                // path, as in "Back/Trees".
                readLayers(lj["layers"], map, layer.path + "/", layer.offset, layer.properties, layer.visible, layer.opacity,
                           depth + 1);
                continue;
            }
            if (type == "tilelayer") readTileLayer(lj, map, layer);
            else if (type == "objectgroup") {
                layer.kind = TiledLayer::Kind::Objects;
                if (lj.contains("objects")) layer.objects = readObjects(lj["objects"], false);
            } else if (type == "imagelayer") {
                layer.kind = TiledLayer::Kind::Image;
                layer.image = str(lj, "image", "");
            } else {
                fail("unknown layer type '" + type + "'");
            }
            // Taken before the push, so it equals the layer's position in map.layers.
            layer.index = int(map.layers.size());
            map.layers.push_back(std::move(layer));
        }
    }

    // Skips whitespace and refuses foreign characters as well as data after the padding. Bits left
    // over at the end are dropped and the length is not judged; readTileLayer() compares the
    // number of bytes.
    static std::optional<std::vector<uint8_t>> base64(const std::string& s) {
        auto val = [](char c) -> int {
            if (c >= 'A' && c <= 'Z') return c - 'A';
            if (c >= 'a' && c <= 'z') return c - 'a' + 26;
            if (c >= '0' && c <= '9') return c - '0' + 52;
            if (c == '+') return 62;
            if (c == '/') return 63;
            return -1;
        };
        std::vector<uint8_t> out;
        out.reserve(s.size() / 4 * 3);
        uint32_t acc = 0;
        int bits = 0;
        bool padding = false;
        for (char c : s) {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
            if (c == '=') {
                padding = true;
                continue;
            }
            int v = val(c);
            if (v < 0 || padding) return std::nullopt;
            // Bits not yet written wait in acc, at most six of them between characters, so it
            // cannot overflow. For "TQ==", T is 19 and Q is 16: that makes 1232 in 12 bits, whose
            // top 8 give the byte 77, and the low 4 remain.
            acc = (acc << 6) | uint32_t(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.push_back(uint8_t(acc >> bits));
                acc &= (1u << bits) - 1;
            }
        }
        return out;
    }

    void readTileLayer(const Json& lj, TiledMap& map, TiledLayer& layer) {
        layer.kind = TiledLayer::Kind::Tiles;
        if (lj.contains("chunks")) fail("chunked (infinite) layers are not supported; untick Map Properties > Infinite");
        layer.width = integer(lj, "width", map.width, 0, TiledLoader::kMaxSide);
        layer.height = integer(lj, "height", map.height, 0, TiledLoader::kMaxSide);
        // Since the size must equal the map's, a cell index means the same place in each tile
        // layer. A layer that omits its size takes the map's.
        if (layer.width != map.width || layer.height != map.height)
            fail(fmt::format("the layer is {} x {} tiles, the map {} x {}", layer.width, layer.height, map.width, map.height));
        if (integer(lj, "x", 0, -TiledLoader::kMaxSide, TiledLoader::kMaxSide) != 0 ||
            integer(lj, "y", 0, -TiledLoader::kMaxSide, TiledLoader::kMaxSide) != 0)
            fail("a tile layer must start at the map's corner (x and y 0)");
        size_t cells = size_t(layer.width) * size_t(layer.height);
        if (!lj.contains("data")) fail("the tile layer has no \"data\"");
        const Json& data = lj["data"];
        std::string encoding = str(lj, "encoding", "csv");
        std::string compression = str(lj, "compression", "");
        layer.data.resize(cells);
        // A JSON list is taken as plain ids whatever "encoding" says; that key and "compression"
        // matter for text data only.
        if (data.is_array()) {
            if (data.size() != cells)
                fail(fmt::format("\"data\" has {} cells, {} x {} needs {}", data.size(), layer.width, layer.height, cells));
            for (size_t i = 0; i < cells; ++i) {
                const Json& g = data[i];
                if (!(g.is_number_unsigned() || g.is_number_integer()) || g.get<int64_t>() < 0 ||
                    g.get<uint64_t>() > 0xFFFFFFFFull)
                    fail(fmt::format("tile at column {}, row {} (cell {}): {} is not a tile id", i % size_t(layer.width),
                                     i / size_t(layer.width), i, g.dump()));
                layer.data[i] = uint32_t(g.get<uint64_t>());
            }
        } else if (data.is_string()) {
            if (encoding != "base64") fail("text \"data\" needs \"encoding\": \"base64\"");
            if (!compression.empty())
                fail("compressed tile data (" + compression +
                     ") is not supported; set Map Properties > Tile Layer Format to CSV or Base64 (uncompressed)");
            auto bytes = base64(data.get<std::string>());
            if (!bytes) fail("\"data\" is not valid base64");
            // Each cell takes four bytes, so a 10 x 10 layer needs exactly 400. This also catches
            // text that was cut short.
            if (bytes->size() != cells * 4)
                fail(fmt::format("\"data\" holds {} bytes, {} x {} tiles need {}", bytes->size(), layer.width, layer.height,
                                 cells * 4));
            for (size_t i = 0; i < cells; ++i) {
                const uint8_t* b = bytes->data() + i * 4;
                // Little-endian, put together byte by byte so the result does not depend on the
                // machine's byte order or on alignment. The bytes 05 00 00 80 give 0x80000005,
                // which is tile id 5 with the top flag bit set.
                layer.data[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            }
        } else {
            fail("\"data\" must be a list of tile ids");
        }
        // Data from either form is checked here. In a layer 10 tiles wide, cell 25 is reported as
        // column 5, row 2.
        for (size_t i = 0; i < cells; ++i)
            checkGid(layer.data[i], fmt::format("tile at column {}, row {} (cell {})", i % size_t(layer.width),
                                                i / size_t(layer.width), i));
    }

    std::string file_;
    const TiledLoader::FileReader& read_;
    mutable std::string ctx_;
    // Null until checkGidRanges() has run; checkGid() must not be called before that.
    const TiledMap* tilesets_ = nullptr;
};

} // namespace

// Resolves a path against the folder of the file that mentions it. From maps/world/a.tmj,
// "../../tiles/b.tsj" gives tiles/b.tsj, while a third ".." would climb above the asset folder and
// gives nullopt.
std::optional<std::string> TiledLoader::joinRelative(const std::string& fromFile, const std::string& relative) {
    // Absolute paths, backslashes, colons and embedded zero characters are refused at once,
    // because the splitting below understands only '/'.
    if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string::npos ||
        relative.find('\0') != std::string::npos || relative.find(':') != std::string::npos)
        return std::nullopt;
    std::vector<std::string> parts;
    auto push = [&](const std::string& path, bool dropLast) {
        size_t start = 0;
        std::vector<std::string> pieces;
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            pieces.push_back(path.substr(start, slash - start));
            start = slash + 1;
        }
        // The last piece of fromFile is the file's own name; without it the folder remains, or
        // nothing for a file at the top.
        if (dropLast && !pieces.empty()) pieces.pop_back();
        for (auto& p : pieces) {
            if (p.empty() || p == ".") continue;
            if (p == "..") {
                if (parts.empty()) return false;
                parts.pop_back();
            } else {
                parts.push_back(p);
            }
        }
        return true;
    };
    // Both calls work on the same parts, and the folder must go first so that ".." in the relative
    // path can remove its pieces. An empty result names no file.
    if (!push(fromFile, true) || !push(relative, false) || parts.empty()) return std::nullopt;
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "/") + p;
    // The joined path must pass the same test that load() applies to the map's path.
    if (!AssetPaths::isSafeRelative(out)) return std::nullopt;
    return out;
}

// The reader is called for external tilesets only, since the map's text is already given. A caller
// can therefore supply everything from memory.
TiledMap TiledLoader::parse(const std::string& text, const std::string& fileName, const FileReader& read) {
    MapReader reader(fileName, read);
    return reader.readMap(text);
}

TiledMap TiledLoader::load(const std::string& assetPath) {
    // Used for the map and its tilesets alike. A path that cannot be resolved gives nullopt, and
    // the callers turn that into a message with the file's name.
    FileReader read = [](const std::string& path) -> std::optional<std::string> {
        auto full = AssetPaths::resolve(path);
        if (!full) return std::nullopt;
        return AssetPaths::readText(*full);
    };
    if (!AssetPaths::isSafeRelative(assetPath)) throw ContentError(assetPath + ": not a path inside the asset folder");
    auto text = read(assetPath);
    if (!text) throw ContentError(assetPath + ": the map file cannot be read");
    return parse(*text, assetPath, read);
}

} // namespace eng
