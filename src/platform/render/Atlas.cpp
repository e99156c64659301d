/*
 * Loads sprite atlases: a JSON table of named frames and the PNG it points to become sprites,
 * durations and animations. A request by asset name is answered from a shared cache; on a miss the
 * table is read and parsed, the image beside it is loaded, and both go to the JSON step, which
 * checks the fields and fills the atlas. Bad content travels up as a ContentError, and the
 * asset-name entry point turns it into a log line and a null result. The lookups at the end only
 * read what was built.
 */
#include "platform/render/Atlas.h"

#include "platform/assets/AssetPaths.h"
#include "platform/log/Log.h"
#include "platform/scene/ContentError.h"

#include <cmath>
#include <filesystem>

namespace eng {
namespace {
using Json = nlohmann::json;

// Keyed by the file name with its .json ending. A null value records a load that failed. The map
// is plain shared state, so callers must not use it at the same time.
std::map<std::string, std::shared_ptr<Atlas>>& cache() {
    static std::map<std::string, std::shared_ptr<Atlas>> c;
    return c;
}

// Accepts whole numbers from 0 to 65536, so 32.0 passes and 32.5 does not. The range is tested
// before the cast, and it also keeps sums such as x + w small.
int intField(const Json& o, const char* key, const std::string& where) {
    if (!o.is_object() || !o.contains(key) || !o[key].is_number())
        throw ContentError(where + ": '" + key + "' must be a number");
    double v = o[key].get<double>();
    if (!std::isfinite(v) || v != std::floor(v) || v < 0 || v > 65536)
        throw ContentError(where + ": '" + key + "' must be a whole number of pixels");
    return int(v);
}
// Only a missing key, or a parent that is not an object, gives the fallback; a key that is present
// with a wrong type, null included, throws.
float floatField(const Json& o, const char* key, const std::string& where, float fallback) {
    if (!o.is_object() || !o.contains(key)) return fallback;
    if (!o[key].is_number() || !std::isfinite(o[key].get<double>()))
        throw ContentError(where + ": '" + key + "' must be a number");
    return o[key].get<float>();
}
} // namespace

std::shared_ptr<Atlas> Atlas::loadAsset(const std::string& name) {
    std::string file = name;
    // With the ending added, "hero" and "hero.json" share one cache entry. The length test comes
    // first so that the subtraction cannot wrap.
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
    // A hit may be null, from an earlier failure; it stays so until the cache is cleared.
    if (auto it = cache().find(file); it != cache().end()) return it->second;
    auto path = AssetPaths::resolveGenerated(file);
    if (!path) {
        Log::error("atlas '{}': the path is not allowed", name);
        return nullptr;
    }
    try {
        auto atlas = loadFile(*path, file);
        cache()[file] = atlas;
        return atlas;
    } catch (const ContentError& e) {
        Log::error("{}", e.what());
        cache()[file] = nullptr; // one error per atlas, not one per frame that asks
        return nullptr;
    }
}

// Atlases still held elsewhere live on through their shared pointers. The next request reads the
// files again, including those that failed before.
void Atlas::clearCache() { cache().clear(); }

// Reports each failure by throwing, and puts the atlas name into the message.
std::shared_ptr<Atlas> Atlas::loadFile(const std::string& jsonPath, const std::string& displayName) {
    auto text = AssetPaths::readText(jsonPath);
    if (!text) throw ContentError("atlas " + displayName + ": cannot read " + jsonPath);
    // The last argument turns parse exceptions off; bad text comes back as a discarded value
    // instead, tested next.
    Json table = Json::parse(*text, nullptr, false);
    if (table.is_discarded()) throw ContentError("atlas " + displayName + ": not valid JSON");
    if (!table.is_object() || !table.contains("meta") || !table["meta"].is_object() || !table["meta"].contains("image") ||
        !table["meta"]["image"].is_string())
        throw ContentError("atlas " + displayName + ": 'meta.image' must name the PNG");
    std::string image = table["meta"]["image"].get<std::string>();
    // Checked before the join below, since joining an absolute path would replace the table's
    // folder altogether.
    if (!AssetPaths::isSafeRelative(image))
        throw ContentError("atlas " + displayName + ": image '" + image + "' must be a relative path beside the table");
    std::string png = (std::filesystem::path(jsonPath).parent_path() / image).string();
    std::shared_ptr<Texture> texture;
    try {
        texture = Texture::loadPng(png);
    } catch (const ContentError& e) {
        throw ContentError("atlas " + displayName + ": " + e.what());
    }
    return fromJson(table, texture, displayName);
}

// Throws at the first bad entry, so a caller gets a complete atlas or none.
std::shared_ptr<Atlas> Atlas::fromJson(const Json& table, std::shared_ptr<Texture> texture, const std::string& displayName) {
    const std::string file = "atlas " + displayName;
    if (!texture) throw ContentError(file + ": no texture");
    if (!table.is_object() || !table.contains("frames") || !table["frames"].is_object())
        throw ContentError(file + ": 'frames' must be an object of named frames (the hash layout)");
    auto atlas = std::make_shared<Atlas>();
    atlas->name_ = displayName;
    atlas->texture_ = texture;
    if (table.contains("meta") && table["meta"].is_object()) {
        const Json& meta = table["meta"];
        // Read before the frames, because each sprite is built with this value.
        atlas->pixelsPerUnit_ = floatField(meta, "pixelsPerUnit", file + " meta", kDefaultPixelsPerUnit);
        if (atlas->pixelsPerUnit_ <= 0) throw ContentError(file + " meta: 'pixelsPerUnit' must be above 0");
        // The size is optional, but when given it must equal the image's, which catches a table
        // paired with the wrong PNG.
        if (meta.contains("size") && meta["size"].is_object()) {
            int w = intField(meta["size"], "w", file + " meta.size"), h = intField(meta["size"], "h", file + " meta.size");
            if (w != texture->width() || h != texture->height())
                throw ContentError(file + ": meta.size " + std::to_string(w) + "x" + std::to_string(h) +
                                   " does not match the image " + std::to_string(texture->width()) + "x" +
                                   std::to_string(texture->height()));
        }
    }
    for (auto it = table["frames"].begin(); it != table["frames"].end(); ++it) {
        const std::string where = file + " frame '" + it.key() + "'";
        const Json& f = it.value();
        if (!f.is_object() || !f.contains("frame")) throw ContentError(where + ": needs a 'frame' rectangle");
        // Passes only when the key is absent or exactly false; a number such as 0 is refused too.
        if (f.contains("rotated") && !(f["rotated"].is_boolean() && !f["rotated"].get<bool>()))
            throw ContentError(where + ": rotated frames are not supported (export without rotation)");
        RectI r{intField(f["frame"], "x", where), intField(f["frame"], "y", where), intField(f["frame"], "w", where),
                intField(f["frame"], "h", where)};
        // Negative values were already refused, so only empty sizes and the far edges are left to
        // test.
        if (r.w <= 0 || r.h <= 0 || r.x + r.w > texture->width() || r.y + r.h > texture->height())
            throw ContentError(where + ": rectangle " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                               std::to_string(r.w) + "x" + std::to_string(r.h) + " lies outside the " +
                               std::to_string(texture->width()) + "x" + std::to_string(texture->height()) + " image");
        Vec2 pivot{0.5f, 0.5f};
        if (f.contains("pivot")) {
            pivot = {floatField(f["pivot"], "x", where + " pivot", 0.5f), floatField(f["pivot"], "y", where + " pivot", 0.5f)};
            // Needed because the field reader answers a non-object with the fallback: a pivot of 3
            // would otherwise quietly become the centre.
            if (!f["pivot"].is_object()) throw ContentError(where + ": 'pivot' must be {x, y}");
        }
        // A trimmed frame keeps its pivot relative to the untrimmed source.
        if (f.value("trimmed", false) && f.contains("spriteSourceSize") && f.contains("sourceSize")) {
            // Turns the pivot into source pixels, takes off the trimmed margin and divides by the
            // frame size, which is known to be above 0. With a source 64 wide, pivot 0.5, margin
            // 10 and frame width 40, this gives (32 - 10) / 40 = 0.55. The result may lie outside
            // 0 to 1.
            float sx = float(intField(f["spriteSourceSize"], "x", where)), sy = float(intField(f["spriteSourceSize"], "y", where));
            float sw = float(intField(f["sourceSize"], "w", where)), sh = float(intField(f["sourceSize"], "h", where));
            pivot = {(pivot.x * sw - sx) / float(r.w), (pivot.y * sh - sy) / float(r.h)};
        }
        atlas->frames_[it.key()] =
            std::make_shared<const Sprite>(texture, r, pivot, atlas->pixelsPerUnit_, displayName + "#" + it.key());
        if (f.contains("duration")) {
            if (!f["duration"].is_number() || f["duration"].get<double>() < 0)
                throw ContentError(where + ": 'duration' must be milliseconds");
            // Fractions of a millisecond are cut off, so 33.7 is stored as 33.
            atlas->durations_[it.key()] = int(f["duration"].get<double>());
        }
    }
    // Comes after the frames, since each name in an animation is looked up among them.
    if (table.contains("meta") && table["meta"].is_object() && table["meta"].contains("animations")) {
        const Json& anims = table["meta"]["animations"];
        if (!anims.is_object()) throw ContentError(file + ": 'meta.animations' must be an object");
        for (auto it = anims.begin(); it != anims.end(); ++it) {
            const std::string where = file + " animation '" + it.key() + "'";
            const Json& a = it.value();
            if (!a.is_object() || !a.contains("frames") || !a["frames"].is_array())
                throw ContentError(where + ": needs a 'frames' list");
            Animation anim;
            anim.name = it.key();
            anim.fps = floatField(a, "fps", where, 10);
            if (anim.fps <= 0) throw ContentError(where + ": 'fps' must be above 0");
            if (a.contains("loop")) {
                if (!a["loop"].is_boolean()) throw ContentError(where + ": 'loop' must be true or false");
                anim.loop = a["loop"].get<bool>();
            }
            for (auto& fr : a["frames"]) {
                if (!fr.is_string() || !atlas->frames_.count(fr.get<std::string>()))
                    throw ContentError(where + ": frame " + fr.dump() + " is not in the atlas");
                anim.frames.push_back(fr.get<std::string>());
            }
            // Keeps one duration per frame, at the same index. The base is the frame rate: 12 fps
            // gives 83 ms. An entry in the 'durations' list replaces it when it is a number above
            // 0, so a short list or a bad entry falls back for that frame alone. The frames' own
            // 'duration' values play no part here.
            for (size_t i = 0; i < anim.frames.size(); ++i) {
                int ms = int(std::lround(1000.0 / anim.fps));
                if (a.contains("durations") && a["durations"].is_array() && i < a["durations"].size() &&
                    a["durations"][i].is_number() && a["durations"][i].get<double>() > 0)
                    ms = int(a["durations"][i].get<double>());
                anim.durationsMs.push_back(ms);
            }
            atlas->animations_[it.key()] = std::move(anim);
        }
    }
    return atlas;
}

// Null means the atlas has no frame of that name.
std::shared_ptr<const Sprite> Atlas::sprite(std::string_view frame) const {
    auto it = frames_.find(frame);
    return it == frames_.end() ? nullptr : it->second;
}

std::vector<std::string> Atlas::frameNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : frames_) out.push_back(k);
    return out;
}

// Gives 0 both for an unknown frame and for one without a duration.
int Atlas::frameDurationMs(std::string_view frame) const {
    auto it = durations_.find(frame);
    return it == durations_.end() ? 0 : it->second;
}

// The pointer leads into the atlas itself, so the caller must keep the atlas alive while using it.
// Null means no such animation.
const Atlas::Animation* Atlas::animation(std::string_view name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

} // namespace eng
