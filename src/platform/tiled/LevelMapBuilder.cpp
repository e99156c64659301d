/*
 * Turns a parsed Tiled map into scene objects under a root: tile layers become a drawn grid and
 * colliders, object layers become markers, trigger zones or copies of templates. The work runs in
 * two passes, first all layers in map order, then the custom properties of the template copies,
 * because a property may point at an object from a later layer. Positions go from pixels with y
 * down to root-local units of one tile with y up. Problems are thrown as ContentError with the
 * current context_, caught per layer, object or property, and collected in the result, so one bad
 * entry does not stop the rest.
 */
#include "platform/tiled/LevelMapBuilder.h"

#include "platform/assets/AssetPaths.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/FieldContext.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjectCopier.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/TypeInfo.h"
#include "platform/tiled/LevelColliders.h"
#include "platform/tiled/TileLayer.h"
#include "platform/tiled/TileLayerRenderer.h"
#include "platform/tiled/TiledLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace eng {

using Json = nlohmann::json;

namespace {

constexpr float kPi = 3.14159265358979f;

// Solid cells are merged into closed chains on the layer's own object; OneWay cells become polygon
// colliders on child objects, one for each outline.
enum class CollisionKind { None, Solid, OneWay };

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An unknown word gives nullopt rather than None, so the callers can report a misspelt property
// instead of silently dropping the collision.
std::optional<CollisionKind> parseCollision(const std::string& s) {
    std::string v = lower(s);
    if (v == "solid") return CollisionKind::Solid;
    if (v == "oneway" || v == "one-way") return CollisionKind::OneWay;
    if (v == "none") return CollisionKind::None;
    return std::nullopt;
}

// The default taken from the layer's name when no property decides. The whole name must match
// apart from case: "Ground" is solid, "Ground 2" is None.
CollisionKind collisionByName(const std::string& name) {
    std::string n = lower(name);
    if (n == "ground" || n == "solid") return CollisionKind::Solid;
    if (n == "platform" || n == "platforms" || n == "oneway") return CollisionKind::OneWay;
    return CollisionKind::None;
}

// Names an object so that it can be found in the editor, for example: object 3 'Coin' (id 12) at
// (32, 48) px. An unnamed object leaves out the quoted part.
std::string describe(const TiledObject& o) {
    std::string s = fmt::format("object {}", o.index);
    if (!o.name.empty()) s += " '" + o.name + "'";
    return s + fmt::format(" (id {}) at ({:g}, {:g}) px", o.id, o.x, o.y);
}

// Tiled rotates clockwise on screen, with y down.
Vec2 rotatePx(Vec2 v, float degrees) {
    // With y down, this standard rotation turns clockwise on screen: (1, 0) at 90 degrees becomes
    // (0, 1), which points down. It must therefore be applied to pixel offsets before world()
    // flips y.
    float r = degrees * kPi / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// "#AARRGGBB" (or "#RRGGBB") as the editor writes it, to the engine's "#RRGGBBAA".
std::optional<std::string> tiledColor(const std::string& s) {
    auto hex = [](const std::string& t) { return t.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos; };
    // Moves the alpha pair from the front to the back: "#80FF0000" gives "FF0000" from position 3
    // and "80" from position 1, joined as "#FF000080".
    if (s.size() == 9 && s[0] == '#' && hex(s.substr(1))) return "#" + s.substr(3) + s.substr(1, 2);
    if (s.size() == 7 && s[0] == '#' && hex(s.substr(1))) return s;
    return std::nullopt;
}

// Property names that are read by templateOf() and common() rather than written to component
// fields. applyProperties() skips them, and markers and zones use the same set to decide which
// properties they refuse.
const std::set<std::string> kReserved = {"template", "tag", "layer", "active"};

// The state of one build. It is also the LoadContext handed to field readers, so a reader's object
// references are looked up among the objects made from this map.
class Build : public LoadContext {
public:
    Build(const TiledMap& map, TemplateLibrary& templates, const LevelMapBuilder::Options& options, LevelBuildResult& result,
          SceneObject& root)
        : map_(map), templates_(templates), options_(options), r_(result), root_(root) {
        mapHeightPx_ = float(map.height) * float(map.tileHeight);
        // Every object is indexed before any layer is built, so convert() can reach the shape of a
        // target even when that target made no scene object. The stored pointers lead into the
        // map, which must stay unchanged until run() ends.
        for (auto& layer : map.layers)
            for (auto& o : layer.objects) objectsById_[o.id] = {&layer, &o};
    }

    // Pixels to root-local units, origin at the map's bottom-left corner. With 16 px tiles and a
    // map 10 tiles high, (32, 48) becomes (2, (160 - 48) / 16) = (2, 7).
    Vec2 world(Vec2 px) const { return {px.x / float(map_.tileWidth), (mapHeightPx_ - px.y) / float(map_.tileHeight)}; }

    void run() {
        r_.mapBounds = {{0, 0}, {float(map_.width), float(map_.height)}};
        for (const TiledLayer& layer : map_.layers) {
            context_ = fmt::format("layer '{}'", layer.path);
            // A failure abandons only the layer it came from. Object layers catch per object
            // themselves, so there a single bad object costs nothing but itself.
            try {
                if (layer.kind == TiledLayer::Kind::Tiles) tileLayer(layer);
                else if (layer.kind == TiledLayer::Kind::Objects) objectLayer(layer);
            } catch (const ContentError& e) {
                error(e.what());
            }
        }
        // Must follow the loop over all layers: references are resolved through built_, which is
        // complete only now.
        applyProperties();
    }

    // LoadContext: the fields of template instances refer to map objects as "tiled#<id>".
    std::string where() const override { return map_.file + ": " + context_; }
    // Resolves the text convert() produces: "tiled#12" looks up id 12 among the objects made so
    // far and gives null when there is none. A path ending in ".json" yields the template itself,
    // not a copy.
    SceneObject* resolveObject(std::string_view ref) override {
        if (ref.starts_with("tiled#")) {
            int id = std::atoi(std::string(ref.substr(6)).c_str());
            auto it = built_.find(id);
            return it == built_.end() ? nullptr : it->second;
        }
        if (ref.ends_with(".json")) return templates_.load(std::string(ref));
        return nullptr;
    }

private:
    void error(const std::string& message) { r_.errors.push_back(message); }
    [[noreturn]] void fail(const std::string& what) const { throw ContentError(where() + ": " + what); }

    // ------------------------------------------------------------------ properties of layers

    std::string stringProperty(const TiledProperties& props, const char* name, const std::string& fallback) {
        const TiledProperty* p = props.find(name);
        if (!p) return fallback;
        // Both the declared type and the JSON value are checked, because get<std::string>() on
        // another kind throws nlohmann's own exception, which the ContentError handlers here would
        // not turn into a map error.
        if (p->type != TiledProperty::Type::String || !p->value.is_string())
            fail(std::string("property '") + name + "' must be a string");
        return p->value.get<std::string>();
    }
    int layerByName(const std::string& name) {
        int l = Layers::byName(name);
        // A negative index means the name is unknown; it is stopped here so that it never reaches
        // setLayer().
        if (l < 0) fail("there is no object layer named '" + name + "'");
        return l;
    }

    // ------------------------------------------------------------------ tile layers

    struct TileShapes {
        std::vector<TileOutline::Polygon> polygons;
    };

    // The collision polygons of one cell in root-local units.
    TileShapes cellShapes(const TiledTileset& ts, int localId, uint32_t gid, int col, int row) {
        TileShapes out;
        float tw = float(ts.tileWidth), th = float(ts.tileHeight);
        // May be null: a tile has an entry only when the tileset stores something about it, and
        // the code below treats a missing entry like one without shapes.
        const TiledTile* tile = ts.tile(localId);
        // The tile image sits on the cell's bottom-left corner (larger tiles stick out up and right).
        float left = float(col), bottom = float(map_.height - 1 - row);
        // Takes a pixel inside the tile image to root-local units. Rows count from the top, so on
        // a map 10 high row 0 has its bottom edge at y = 9.
        auto toLocal = [&](Vec2 px) {
            // Flips as the editor applies them: the diagonal first, then horizontal and vertical.
            if (gid & TiledGid::FlipDiagonal) px = {px.y * tw / th, px.x * th / tw};
            // In a 16 px wide tile, a point at x = 4 moves to x = 12. The order counts: mirroring
            // before the diagonal swap would act on the wrong axis.
            if (gid & TiledGid::FlipHorizontal) px.x = tw - px.x;
            if (gid & TiledGid::FlipVertical) px.y = th - px.y;
            return Vec2{left + px.x / float(map_.tileWidth), bottom + (th - px.y) / float(map_.tileHeight)};
        };
        // Without shapes the whole tile image collides, at its own size and not the cell's: a 32
        // px tile on a 16 px grid gives a square of 2 by 2 units.
        if (!tile || tile->collision.empty()) {
            out.polygons.push_back({toLocal({0, th}), toLocal({tw, th}), toLocal({tw, 0}), toLocal({0, 0})});
            return out;
        }
        // Once a tile has shapes, they replace the full square. A tile that holds only points or
        // lines therefore yields no polygon and no collision.
        for (const TiledObject& s : tile->collision) {
            Vec2 o{s.x, s.y};
            TileOutline::Polygon poly;
            switch (s.shape) {
            case TiledObject::Shape::Rectangle:
                // Corners are rotated around the shape's own origin (x, y), as pixel offsets, and
                // only then flipped and scaled by toLocal().
                for (Vec2 c : {Vec2{0, 0}, Vec2{s.width, 0}, Vec2{s.width, s.height}, Vec2{0, s.height}})
                    poly.push_back(toLocal(o + rotatePx(c, s.rotation)));
                break;
            case TiledObject::Shape::Ellipse:
                // An ellipse is approximated by 16 corners around the middle of its box. For i = 4
                // the angle is a quarter turn and the corner is (width / 2, height), the lowest
                // point on screen.
                for (int i = 0; i < 16; ++i) {
                    float a = float(i) * 2 * kPi / 16;
                    Vec2 c{s.width * 0.5f * (1 + std::cos(a)), s.height * 0.5f * (1 + std::sin(a))};
                    poly.push_back(toLocal(o + rotatePx(c, s.rotation)));
                }
                break;
            case TiledObject::Shape::Polygon:
                for (Vec2 p : s.points) poly.push_back(toLocal(o + rotatePx(p, s.rotation)));
                break;
            default:
                continue; // points, lines and text mark nothing solid
            }
            // Drops shapes without extent, such as a rectangle of zero width. The area is signed
            // and the winding depends on shape and flips, hence the absolute value.
            if (std::fabs(TileOutline::area(poly)) > 1e-6) out.polygons.push_back(std::move(poly));
        }
        return out;
    }

    void tileLayer(const TiledLayer& layer) {
        const TiledProperties& props = layer.properties;
        CollisionKind kind = collisionByName(layer.name);
        // The layer's property wins over its name, so a layer called "Ground" can be made purely
        // visual with collision set to none.
        std::string kindText = stringProperty(props, "collision", "");
        if (!kindText.empty()) {
            auto k = parseCollision(kindText);
            if (!k) fail("property 'collision' is '" + kindText + "'; use solid, oneway or none");
            kind = *k;
        }
        SceneObject& obj = root_.scene().createObject(layer.name.empty() ? "Tiles" : layer.name, &root_);
        obj.setTag(stringProperty(props, "tag", "Untagged"));
        // The default object layer follows the collision kind: Platform for one-way, Ground for
        // solid, Default for no collision. An explicit 'layer' property overrides it.
        obj.setLayer(layerByName(stringProperty(props, "layer", kind == CollisionKind::OneWay ? "Platform" : kind == CollisionKind::Solid ? "Ground" : "Default")));
        std::string sorting = stringProperty(props, "sortingLayer", "Default");
        int order = layer.index;
        if (auto* p = props.find("order")) {
            if (p->type != TiledProperty::Type::Int) fail("property 'order' must be an int");
            // Clamped while still 64 bits wide, so a huge number cannot wrap in the cast to int:
            // 70000 becomes 32767.
            order = int(std::clamp<int64_t>(p->value.get<int64_t>(), -32768, 32767));
        }
        bool render = layer.visible;
        if (auto* p = props.find("render")) {
            if (p->type != TiledProperty::Type::Bool) fail("property 'render' must be a bool");
            // The property can only hide: a layer switched off in the editor is not drawn even
            // with render set to true.
            render = render && p->value.get<bool>();
        }

        TileOutline solid, oneway;
        std::vector<std::string> frames;
        // Maps a tileset and local tile id to its place in frames, so each picture is listed once
        // however many cells use it. An entry of -1 marks a tile that cannot be drawn.
        std::map<std::pair<const TiledTileset*, int>, int> frameIndex;
        std::set<std::pair<const TiledTileset*, int>> reported;
        std::vector<int> cells(size_t(layer.width) * size_t(layer.height), 0);
        for (int row = 0; row < layer.height; ++row)
            for (int col = 0; col < layer.width; ++col) {
                uint32_t gid = layer.at(col, row);
                auto ref = map_.resolve(gid);
                if (!ref) continue; // empty (the loader refused unknown ids)
                const TiledTileset& ts = *ref.tileset;
                const TiledTile* tile = ts.tile(ref.localId);
                // This local hides the method where() inside the loop, which is why the messages
                // below add the map file themselves.
                std::string where = fmt::format("layer '{}': tile at column {}, row {} (tileset '{}' tile {})", layer.path, col,
                                                row, ts.name, ref.localId);
                CollisionKind k = kind;
                if (tile) {
                    if (const TiledProperty* p = tile->properties.find("collision")) {
                        // A tile's own property overrides the layer's kind for that cell. An
                        // invalid value is reported and the layer's kind stays in force.
                        auto tk = p->value.is_string() ? parseCollision(p->value.get<std::string>()) : std::nullopt;
                        if (!tk) {
                            // insert() tells whether the pair is new, so a faulty tile painted in
                            // hundreds of cells is reported once and not per cell.
                            if (reported.insert({&ts, ref.localId}).second)
                                error(map_.file + ": " + where + ": its property 'collision' must be solid, oneway or none");
                        } else {
                            k = *tk;
                        }
                    }
                }
                if (k != CollisionKind::None) {
                    for (auto& poly : cellShapes(ts, ref.localId, gid, col, row).polygons)
                        (k == CollisionKind::Solid ? solid : oneway).add(poly);
                }
                // Placed after the collision step on purpose: a hidden layer still collides, it
                // just gets no cells to draw.
                if (!render) continue;
                auto key = std::make_pair(&ts, ref.localId);
                auto it = frameIndex.find(key);
                if (it == frameIndex.end()) {
                    std::string atlas = ts.properties.string("atlas");
                    std::string frame = tile ? tile->properties.string("frame") : "";
                    int index = -1;
                    if (atlas.empty() || frame.empty()) {
                        if (reported.insert(key).second)
                            error(map_.file + ": " + where + ": " +
                                  (atlas.empty() ? "the tileset has no 'atlas' property" : "the tile has no 'frame' property") +
                                  ", so it is not drawn");
                    } else {
                        index = int(frames.size());
                        frames.push_back(atlas + "#" + frame);
                    }
                    it = frameIndex.emplace(key, index).first;
                }
                if (it->second < 0) continue;
                // Cell value 0 means empty, so frame numbers are stored one higher: the first
                // frame is 1. The flip flags are added as separate bits on top.
                int v = it->second + 1;
                if (gid & TiledGid::FlipHorizontal) v |= TileLayer::kFlipX;
                if (gid & TiledGid::FlipVertical) v |= TileLayer::kFlipY;
                if (gid & TiledGid::FlipDiagonal) v |= TileLayer::kFlipDiagonal;
                // The grid is stored from the bottom row up, while the map counts from the top. In
                // a layer 20 wide and 10 high, row 0, column 3 lands at (10 - 1 - 0) * 20 + 3 =
                // 183.
                cells[size_t(layer.height - 1 - row) * size_t(layer.width) + size_t(col)] = v;
            }

        // A collision-only layer, or one whose tiles all lack a frame, gets no renderer; its
        // object remains as the holder of the colliders.
        if (render && !frames.empty()) {
            TileLayer& tl = obj.addComponent<TileLayer>();
            tl.setGrid(layer.width, layer.height, std::move(frames), std::move(cells));
            tl.sortingLayer = sorting;
            tl.order = order;
            tl.opacity = layer.opacity;
            tl.parallax = layer.parallax;
            obj.addComponent<TileLayerRenderer>();
        }
        std::string why;
        if (!solid.empty()) {
            auto loops = solid.loops();
            // Refused colliders are recorded rather than thrown, so the layer's one-way shapes are
            // still built afterwards.
            if (!loops.empty() && !LevelColliders::addChains(obj, loops, why)) error(where() + ": " + why);
            r_.solidLoops.insert(r_.solidLoops.end(), loops.begin(), loops.end());
        }
        if (!oneway.empty()) {
            int n = 0;
            for (auto& shape : oneway.loops()) {
                if (TileOutline::area(shape) <= 0) continue; // a hole inside a plank run has no use
                // Each outline gets its own child with its own tag and layer, taken from
                // 'platformTag' and 'platformLayer' and not from the layer's 'tag' and 'layer'.
                // The number counts kept outlines only, since holes are skipped before ++n.
                SceneObject& p = root_.scene().createObject(fmt::format("{} {}", obj.name(), ++n), &obj);
                p.setTag(stringProperty(props, "platformTag", "Through"));
                p.setLayer(layerByName(stringProperty(props, "platformLayer", "Platform")));
                if (!LevelColliders::addPolygon(p, shape, false, why)) error(where() + ": " + why);
                r_.oneWayShapes.push_back(shape);
            }
        }
    }

    // ------------------------------------------------------------------ object layers

    struct Pending {
        // A template copy waiting for its properties. The source and layer pointers refer to the
        // map; the position is kept because waypoint paths are written relative to it.
        SceneObject* object;
        const TiledObject* source;
        const TiledLayer* layer;
        std::string templateName;
        Vec2 position; // root-local
    };

    // The point where the scene object is placed. A tile object's (x, y) is its bottom-left
    // corner, so its anchor is the middle of the bottom edge; boxes, ellipses and texts use their
    // centre. With 16 px tiles and a map 10 high, a 32x16 rectangle at (32, 48) has its centre at
    // (48, 56), giving (3, 6.5). Other shapes use their origin.
    Vec2 anchor(const TiledObject& o) const {
        Vec2 p{o.x, o.y};
        switch (o.shape) {
        case TiledObject::Shape::Tile: return world(p + rotatePx({o.width * 0.5f, 0}, o.rotation));
        case TiledObject::Shape::Rectangle:
        case TiledObject::Shape::Ellipse:
        case TiledObject::Shape::Text: return world(p + rotatePx({o.width * 0.5f, o.height * 0.5f}, o.rotation));
        default: return world(p);
        }
    }

    // Pixels to units for each axis, without a flip, since a size has no direction: 24x32 px with
    // 16 px tiles is 1.5 by 2.
    Vec2 sizeOf(const TiledObject& o) const { return {o.width / float(map_.tileWidth), o.height / float(map_.tileHeight)}; }

    void objectLayer(const TiledLayer& layer) {
        SceneObject& group = root_.scene().createObject(layer.name.empty() ? "Objects" : layer.name, &root_);
        // Hiding a layer switches off the group, not its objects, so activating the group later
        // brings back those that were active themselves.
        if (!layer.visible) group.setActive(false);
        for (const TiledObject& o : layer.objects) {
            context_ = fmt::format("layer '{}': {}", layer.path, describe(o));
            try {
                object(layer, o, group);
            } catch (const ContentError& e) {
                error(e.what());
            }
        }
    }

    std::string templateOf(const TiledObject& o) {
        if (const TiledProperty* p = o.properties.find("template")) {
            // A file property is stored relative to the map and is turned into an asset path; a
            // string is a bare template name or path. Without the property, the object's class
            // names the template.
            if (p->type == TiledProperty::Type::File && p->value.is_string()) {
                auto path = TiledLoader::joinRelative(map_.file, p->value.get<std::string>());
                if (!path) fail("property 'template' names a file outside the asset folder");
                return *path;
            }
            if (!p->value.is_string() || p->value.get<std::string>().empty()) fail("property 'template' must be a template name");
            return p->value.get<std::string>();
        }
        return o.className;
    }

    void object(const TiledLayer& layer, const TiledObject& o, SceneObject& group) {
        std::string templ = templateOf(o);
        // Lower case serves only the zone test below; CameraBounds and PlayerSpawn must be spelt
        // exactly.
        std::string cls = lower(templ);
        if (o.name == "CameraBounds" || templ == "CameraBounds") {
            if (o.shape != TiledObject::Shape::Rectangle || o.rotation != 0 || o.width <= 0 || o.height <= 0)
                fail("CameraBounds must be an unrotated rectangle");
            // Tiled's y runs down, so the lower-left corner is at y + height. A 160x80 px
            // rectangle at (0, 0) on a map 10 tiles of 16 px high gives (0, 5) to (10, 10).
            Vec2 a = world({o.x, o.y + o.height}), b = world({o.x + o.width, o.y});
            r_.cameraBounds = LevelRect{a, b};
            // No scene object is made, so the id stays out of built_ and a property that refers to
            // this rectangle is refused in convert(). With several such rectangles the last one
            // wins.
            return;
        }
        SceneObject* made = nullptr;
        if (templ.empty() || templ == "PlayerSpawn" || o.name == "PlayerSpawn") {
            // A marker: a named, empty object others can refer to (waypoints, targets, the spawn point).
            made = &root_.scene().createObject(o.name.empty() ? fmt::format("Object {}", o.id) : o.name, &group);
            made->transform().setLocalPosition({anchor(o).x, anchor(o).y, 0});
            // The sign changes because y is flipped: 90 degrees clockwise in the editor is -90
            // here.
            made->transform().setLocalRotation(-o.rotation);
            if (templ == "PlayerSpawn" || o.name == "PlayerSpawn") r_.playerSpawn = anchor(o);
            for (auto& p : o.properties.list)
                if (!kReserved.count(p.name)) fail("property '" + p.name + "': a plain marker has no fields; give the object a template class");
        } else if (cls == "zone") {
            made = &zone(o, group);
        } else {
            made = &instance(layer, o, group, templ);
        }
        // Runs before common(), which can switch an object off but never on, so active = true does
        // not reveal an object hidden in the editor.
        if (!o.visible) made->setActive(false);
        common(o, *made);
        // Registered last, so references reach only objects that got through every step above.
        built_[o.id] = made;
    }

    // tag, layer and active apply to every kind of object.
    void common(const TiledObject& o, SceneObject& made) {
        if (const TiledProperty* p = o.properties.find("tag")) {
            if (!p->value.is_string()) fail("property 'tag' must be a string");
            made.setTag(p->value.get<std::string>());
        }
        if (const TiledProperty* p = o.properties.find("layer")) {
            if (!p->value.is_string()) fail("property 'layer' must be a string (a layer name)");
            made.setLayer(layerByName(p->value.get<std::string>()));
        }
        if (const TiledProperty* p = o.properties.find("active")) {
            if (p->type != TiledProperty::Type::Bool) fail("property 'active' must be a bool");
            if (!p->value.get<bool>()) made.setActive(false);
        }
    }

    SceneObject& zone(const TiledObject& o, SceneObject& group) {
        SceneObject& z = root_.scene().createObject(o.name.empty() ? "Zone" : o.name, &group);
        z.setLayer(Layers::byName("Trigger"));
        // 'template' is refused although it is reserved: a zone is recognised by its class, and no
        // template would be loaded for it.
        for (auto& p : o.properties.list)
            if (!kReserved.count(p.name) || p.name == "template")
                fail("property '" + p.name + "': a zone takes only tag, layer and active");
        std::string why;
        if (o.shape == TiledObject::Shape::Rectangle || o.shape == TiledObject::Shape::Ellipse) {
            if (o.width <= 0 || o.height <= 0) fail("a zone needs a width and a height");
            Vec2 c = anchor(o);
            z.transform().setLocalPosition({c.x, c.y, 0});
            z.transform().setLocalRotation(-o.rotation);
            // An ellipse also gets a box of its full width and height. The rotation is on the
            // transform, so the size stays unrotated.
            if (!LevelColliders::addBox(z, sizeOf(o), {}, true, why)) error(where() + ": " + why);
        } else if (o.shape == TiledObject::Shape::Polygon) {
            Vec2 origin = world({o.x, o.y});
            z.transform().setLocalPosition({origin.x, origin.y, 0});
            std::vector<Vec2> pts;
            // The rotation is worked into the points, so the object itself stays unrotated.
            // Subtracting the origin makes them local to the zone, whose position is that same
            // origin.
            for (Vec2 p : o.points) pts.push_back(world(Vec2{o.x, o.y} + rotatePx(p, o.rotation)) - origin);
            if (!LevelColliders::addPolygon(z, pts, true, why)) error(where() + ": " + why);
        } else {
            fail("a zone must be a rectangle, an ellipse or a polygon");
        }
        ++r_.zones;
        return z;
    }

    SceneObject& instance(const TiledLayer& layer, const TiledObject& o, SceneObject& group, const std::string& name) {
        // A name ending in ".json" is taken as a full asset path. Any other is looked up in the
        // template folder: with "templates/", the class Coin becomes "templates/Coin.json".
        std::string path = name.ends_with(".json") ? name : options_.templateFolder + name + ".json";
        auto full = AssetPaths::resolve(path);
        std::error_code ec;
        // Checked before loading, so a mistyped class is reported with the path that was tried.
        // The error_code overload keeps file system errors from throwing.
        if (!full || !std::filesystem::is_regular_file(*full, ec))
            fail("unknown template '" + name + "' (there is no " + path + ")");
        SceneObject* templ = templates_.load(path);
        if (!templ) fail("the template " + path + " could not be loaded (see the error above)");
        SceneObject* copy = ObjectCopier::copy(*templ, root_.scene(), &group);
        if (!copy) fail("the template " + path + " could not be copied");
        if (!o.name.empty()) copy->setName(o.name);
        Vec2 at = anchor(o);
        Vec3 local = copy->transform().localPosition();
        // The map decides x and y only; z comes from the template, so its depth survives
        // placement.
        copy->transform().setLocalPosition({at.x, at.y, local.z});
        copy->transform().setLocalRotation(-o.rotation);
        if (o.shape == TiledObject::Shape::Tile) {
            Vec3 s = copy->transform().localScale();
            // Only the sign changes, so a template scaled by 2 that is flipped horizontally ends
            // at -2 and keeps its size.
            if (o.gid & TiledGid::FlipHorizontal) s.x = -s.x;
            if (o.gid & TiledGid::FlipVertical) s.y = -s.y;
            copy->transform().setLocalScale(s);
        }
        // The drawn size reaches the first box collider. A template without one is left as it is,
        // which is why the result is not checked.
        if ((o.shape == TiledObject::Shape::Rectangle || o.shape == TiledObject::Shape::Ellipse) && o.width > 0 && o.height > 0)
            LevelColliders::resizeBox(*copy, sizeOf(o));
        pending_.push_back({copy, &o, &layer, name, at});
        ++r_.templateInstances;
        return *copy;
    }

    // ------------------------------------------------------------------ custom properties to fields

    // Applied once every object exists, so object properties may point at any object of the map.
    void applyProperties() {
        for (const Pending& p : pending_) {
            for (const TiledProperty& prop : p.source->properties.list) {
                // Reserved names were already used while the object was made; looking them up as
                // fields would produce false errors.
                if (kReserved.count(prop.name)) continue;
                context_ = fmt::format("layer '{}': {}: property '{}'", p.layer->path, describe(*p.source), prop.name);
                try {
                    applyProperty(p, prop);
                } catch (const ContentError& e) {
                    error(e.what());
                }
            }
        }
    }

    // Follows the base types too, so a property may name a base class and reach the derived
    // component. The first match in component order is taken.
    Component* componentNamed(SceneObject& target, const std::string& typeName) {
        for (auto& c : target.components())
            for (const TypeInfo* t = &c->typeInfo(); t; t = t->base)
                if (t->name == typeName) return c.get();
        return nullptr;
    }

    void applyProperty(const Pending& p, const TiledProperty& prop) {
        Component* component = nullptr;
        const FieldInfo* field = nullptr;
        size_t dot = prop.name.rfind('.');
        // The last dot splits off the field and the last slash the component: "Body/Arm/Gun.speed"
        // means child "Body/Arm", component "Gun", field "speed". Without a slash the component is
        // sought on the copy itself.
        if (dot != std::string::npos) {
            std::string owner = prop.name.substr(0, dot), fieldName = prop.name.substr(dot + 1);
            size_t slash = owner.rfind('/');
            SceneObject* target = p.object;
            std::string typeName = owner;
            if (slash != std::string::npos) {
                Transform* t = p.object->transform().find(owner.substr(0, slash));
                if (!t) fail("template '" + p.templateName + "' has no child '" + owner.substr(0, slash) + "'");
                target = &t->gameObject();
                typeName = owner.substr(slash + 1);
            }
            component = componentNamed(*target, typeName);
            if (!component) fail("template '" + p.templateName + "' has no component " + typeName + " there");
            field = component->typeInfo().field(fieldName);
            if (!field) fail("component " + typeName + " has no field '" + fieldName + "'");
        } else {
            // A bare name goes to the first component that has such a field. When two components
            // share it, the longer form is needed to reach the second.
            for (auto& c : p.object->components())
                if ((field = c->typeInfo().field(prop.name))) {
                    component = c.get();
                    break;
                }
            if (!component)
                fail("no component of template '" + p.templateName + "' has a field '" + prop.name +
                     "' (name it Component.field)");
        }
        // The field's present value is written out first because its JSON kind steers the
        // conversion: text may be parsed, or a polyline read as points, only when the field holds
        // a structure.
        Json value = convert(prop, field->write(component), p);
        try {
            field->read(component, value, *this);
        } catch (const ContentError& e) {
            // Thrown again through fail() so the message carries the file, layer, object and
            // property from context_.
            fail(e.what());
        } catch (const std::exception& e) {
            fail(e.what());
        }
    }

    Json convert(const TiledProperty& prop, const Json& current, const Pending& p) {
        using T = TiledProperty::Type;
        switch (prop.type) {
        case T::Bool:
        case T::Int:
        case T::Float:
        case T::Class: return prop.value;
        case T::String: {
            // Vectors, lists and records are written as JSON text: "[2, 0.5]".
            if ((current.is_array() || current.is_object()) && prop.value.is_string()) {
                // Parsing runs with exceptions off. Text that is not valid JSON falls through and
                // is passed on as a plain string, leaving the field reader to accept or refuse it.
                Json parsed = Json::parse(prop.value.get<std::string>(), nullptr, false);
                if (!parsed.is_discarded()) return parsed;
            }
            return prop.value;
        }
        case T::Color: {
            auto c = tiledColor(prop.value.get<std::string>());
            if (!c) fail("'" + prop.value.get<std::string>() + "' is not a colour");
            return *c;
        }
        case T::File: {
            if (prop.value.get<std::string>().empty()) return nullptr;
            auto path = TiledLoader::joinRelative(map_.file, prop.value.get<std::string>());
            if (!path) fail("the file is outside the asset folder");
            return *path;
        }
        case T::Object: {
            int64_t id = prop.value.get<int64_t>();
            // Tiled stores 0 for an object property that points nowhere, so this becomes null
            // instead of an unknown id.
            if (id == 0) return nullptr;
            auto it = objectsById_.find(int(id));
            if (it == objectsById_.end()) fail(fmt::format("there is no object with id {}", id));
            const TiledObject& target = *it->second.second;
            if (current.is_array() && (target.shape == TiledObject::Shape::Polyline || target.shape == TiledObject::Shape::Polygon)) {
                // A path of waypoints, relative to the object that takes it.
                Json pts = Json::array();
                for (Vec2 q : target.points) {
                    // With 16 px tiles and a map 10 high, a path at (32, 96) with a point (16, 0)
                    // reaches pixel (48, 96), so (3, 4) in units. For a copy placed at (2.5, 4)
                    // the waypoint is (0.5, 0).
                    Vec2 w = world(Vec2{target.x, target.y} + rotatePx(q, target.rotation)) - p.position;
                    pts.push_back(Json::array({w.x, w.y, 0.0f}));
                }
                return pts;
            }
            // Caught here with the id in the message, because resolveObject() would answer such a
            // reference with just a null.
            if (!built_.count(int(id)))
                fail(fmt::format("object {} made nothing in the scene to refer to", id));
            return "tiled#" + std::to_string(id);
        }
        }
        return prop.value;
    }

    const TiledMap& map_;
    TemplateLibrary& templates_;
    const LevelMapBuilder::Options& options_;
    LevelBuildResult& r_;
    SceneObject& root_;
    float mapHeightPx_ = 0;
    // What is being worked on, as used by where(). It must be set before each step that can fail,
    // or the error would name the previous item.
    std::string context_;
    std::map<int, std::pair<const TiledLayer*, const TiledObject*>> objectsById_;
    std::map<int, SceneObject*> built_;
    std::vector<Pending> pending_;
};

} // namespace

LevelMapBuilder::LevelMapBuilder(const TiledMap& map, TemplateLibrary& templates, Options options)
    : map_(map), templates_(templates), options_(std::move(options)) {}

// The same conversion as world() in the build class above, so the two must change together. The
// result is local to the built root and ignores where the level object stands.
Vec2 LevelMapBuilder::toWorld(Vec2 px) const {
    return {px.x / float(map_.tileWidth), (float(map_.height) * float(map_.tileHeight) - px.y) / float(map_.tileHeight)};
}

LevelBuildResult LevelMapBuilder::build(SceneObject& root) {
    LevelBuildResult result;
    // Rejected before anything is created: the conversions divide by the tile size, and the map's
    // height fixes where y = 0 lies.
    if (map_.tileWidth <= 0 || map_.tileHeight <= 0 || map_.width <= 0 || map_.height <= 0) {
        result.errors.push_back(map_.file + ": the map has no size");
        return result;
    }
    // The build writes into result by reference, so result has to outlive it and is returned only
    // after run().
    Build b(map_, templates_, options_, result, root);
    b.run();
    return result;
}

} // namespace eng
