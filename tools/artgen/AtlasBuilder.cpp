/*
 * Gathers sprites, lays their frames out on one sheet and writes the sheet as a PNG with a JSON
 * table. Calls go in the order add, build, then the two writers, which read only the image and
 * table that build left behind. Inside build the frames are visited twice in the same order, and a
 * flat index ties each one to its placement.
 */
#include "AtlasBuilder.h"

#include "../common/SourceError.h"
#include "ShelfPacker.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

namespace artgen {

// Checks every frame before storing, so a refused sprite leaves the builder unchanged. Only
// earlier sprites are compared; duplicates within one source are already rejected by
// ArtParser::parse.
void AtlasBuilder::add(ArtSprite sprite) {
    std::set<std::string> taken;
    for (const auto& s : sprites_)
        for (const auto& f : s.frames) taken.insert(f.name);
    for (const auto& f : sprite.frames) {
        if (taken.count(f.name)) throw toolsrc::SourceError(sprite.file, f.line, "frame \"" + f.name + "\" already exists in sheet " + sheet_);
    }
    sprites_.push_back(std::move(sprite));
}

void AtlasBuilder::build() {
    std::vector<ShelfPacker::Size> sizes;
    // Points into sprites_, which must not change while build runs.
    std::vector<const ArtFrame*> frames;
    for (const auto& s : sprites_)
        for (const auto& f : s.frames) {
            sizes.push_back({f.image.width(), f.image.height()});
            frames.push_back(&f);
        }
    auto packed = ShelfPacker::pack(sizes, kBorder, kMaxSide);
    if (!packed) throw std::runtime_error("sheet " + sheet_ + " does not fit in " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide));

    // A packed side of 0 is raised to 1, so the sheet has at least one pixel.
    image_ = Image(std::max(1, packed->width), std::max(1, packed->height));
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const Image& src = frames[k]->image;
        auto [px, py] = packed->placements[k];
        // Copy with the edge pixels repeated into the border.
        for (int y = -kBorder; y < src.height() + kBorder; ++y)
            for (int x = -kBorder; x < src.width() + kBorder; ++x) {
                // For a 16 pixel wide frame x runs from -1 to 16 and reads columns 0 and 15 at the
                // ends. Filtered sampling at a frame's edge then meets its own colour and not a
                // neighbour's. Clamping needs sides of at least 1.
                int sx = std::clamp(x, 0, src.width() - 1), sy = std::clamp(y, 0, src.height() - 1);
                image_.set(px + x, py + y, src.at(sx, sy));
            }
    }

    using json = nlohmann::ordered_json;
    // ordered_json keeps insertion order, so the table follows the order in which sprites were
    // added.
    json framesJson = json::object();
    json animations = json::object();
    std::size_t k = 0;
    for (const auto& s : sprites_) {
        // Stays 0 for frames outside any animation, and those get no "duration" entry.
        std::vector<int> durations(s.frames.size(), 0);
        for (const auto& a : s.animations)
            for (std::size_t fi : a.frames) {
                const ArtFrame& f = s.frames[fi];
                // A frame's own time wins over the fps; otherwise 12 fps gives 83.33, rounded to
                // 83 ms.
                durations[fi] = f.durationMs > 0 ? f.durationMs : static_cast<int>(std::lround(1000.0 / a.fps));
            }
        // k is not reset per sprite: it continues through the whole sheet, in step with the order
        // in which sizes was filled.
        for (std::size_t fi = 0; fi < s.frames.size(); ++fi, ++k) {
            const ArtFrame& f = s.frames[fi];
            int w = f.image.width(), h = f.image.height();
            json entry;
            // nlohmann turns a braced list of pairs that start with a string into an object.
            entry["frame"] = {{"x", packed->placements[k].x}, {"y", packed->placements[k].y}, {"w", w}, {"h", h}};
            entry["rotated"] = false;
            entry["trimmed"] = false;
            entry["spriteSourceSize"] = {{"x", 0}, {"y", 0}, {"w", w}, {"h", h}};
            entry["sourceSize"] = {{"w", w}, {"h", h}};
            // Stored as a fraction of the frame: (8, 24) in a 16x24 frame becomes (0.5, 1.0).
            entry["pivot"] = {{"x", f.pivotX / w}, {"y", f.pivotY / h}};
            if (durations[fi] > 0) entry["duration"] = durations[fi];
            framesJson[f.name] = entry;
        }
        for (const auto& a : s.animations) {
            json names = json::array(), ms = json::array();
            for (std::size_t fi : a.frames) {
                names.push_back(s.frames[fi].name);
                ms.push_back(durations[fi]);
            }
            animations[a.name] = {{"frames", names}, {"fps", a.fps}, {"loop", a.loop}, {"durations", ms}};
        }
    }
    table_ = json::object();
    table_["frames"] = framesJson;
    table_["meta"] = {{"app", "artgen"},
                      {"version", "1"},
                      {"image", sheet_ + ".png"},
                      {"format", "RGBA8888"},
                      {"size", {{"w", image_.width()}, {"h", image_.height()}}},
                      {"scale", "1"},
                      {"pixelsPerUnit", ppu_},
                      {"animations", animations}};
}

namespace {
// The temporary file sits beside its target, so the rename stays within one folder.
void replaceFile(const std::string& tmp, const std::string& path) {
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // Reuses ec so that a failed removal is ignored and the error below is still the one
        // thrown.
        std::filesystem::remove(tmp, ec);
        throw std::runtime_error("cannot write " + path);
    }
}
}  // namespace

void AtlasBuilder::writePng(const std::string& path) const {
    // RGBA32 means the byte order R, G, B, A on every platform, which is why the channels can be
    // written by index.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image_.width(), image_.height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw std::runtime_error(std::string("cannot create surface: ") + SDL_GetError());
    for (int y = 0; y < image_.height(); ++y) {
        // Rows are pitch bytes apart, which may be more than 4 * width.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < image_.width(); ++x) {
            Rgba c = image_.at(x, y);
            row[4 * x + 0] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
    std::string tmp = path + ".tmp";
    int rc = IMG_SavePNG(surface, tmp.c_str());
    // Freed before the result is tested, so the throw below does not leak the surface.
    SDL_FreeSurface(surface);
    if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
    replaceFile(tmp, path);
}

void AtlasBuilder::writeJson(const std::string& path) const {
    std::string tmp = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename. Binary mode keeps "\n" as a
        // single byte.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << table_.dump(1, '\t') << "\n";
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    replaceFile(tmp, path);
}

}  // namespace artgen
