/*
 * Turns the UI's drawing and measuring requests into calls on Graphics and Font. Sprites come from
 * a cache keyed by name, shared by all painters; fonts are requested from Font by whole pixel size
 * and resolved path.
 */
#include "platform/ui/GraphicsUiPainter.h"

#include "platform/assets/AssetPaths.h"
#include "platform/render/Font.h"
#include "platform/render/Graphics.h"
#include "platform/render/Sprite.h"

#include <cmath>
#include <map>

namespace eng {

std::shared_ptr<const Sprite> GraphicsUiPainter::sprite(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto s = Sprite::loadAsset(name); // logs what is missing
    // A failed load is stored as null too, so a missing sprite is not loaded and logged again for
    // every draw. Entries are never dropped, so loaded sprites stay alive.
    cache[name] = s;
    return s;
}

std::shared_ptr<Font> GraphicsUiPainter::font(const std::string& path, float pixelSize) {
    // Sizes are rounded to whole pixels, at least 1: 17.6 asks for 18, and 0.3 for 1.
    int px = std::max(1, int(std::lround(pixelSize)));
    if (path.empty()) return Font::get(px);
    auto full = AssetPaths::resolve(path);
    // A path that cannot be resolved falls back to the default face.
    return full ? Font::get(px, *full) : Font::get(px);
}

void GraphicsUiPainter::drawTriangles(const std::string& spriteName, const std::vector<UiVertex>& vertices,
                                      const std::vector<int>& indices) {
    std::vector<Vertex2D> v;
    v.reserve(vertices.size());
    std::shared_ptr<const Sprite> s = spriteName.empty() ? nullptr : sprite(spriteName);
    Texture* tex = s ? s->texture().get() : nullptr;
    for (const UiVertex& u : vertices) {
        Vec2 uv{};
        // Without a usable texture the coordinates stay zero and the vertices keep their colours.
        if (tex && tex->width() > 0 && tex->height() > 0) {
            RectI r = s->rect();
            // Maps 0..1 within the frame to 0..1 within the whole texture. For a frame at x 64, 32
            // wide, in a 256 wide texture, 0.5 becomes (64 + 16) / 256 = 0.3125.
            uv = {(float(r.x) + u.uv.x * float(r.w)) / float(tex->width()), (float(r.y) + u.uv.y * float(r.h)) / float(tex->height())};
        }
        // One output per input in the same order, which keeps the caller's indices valid.
        v.push_back({u.position, u.color, uv});
    }
    g_.drawGeometry(tex, v, indices);
}

std::optional<Vec2> GraphicsUiPainter::spriteSize(const std::string& name) {
    auto s = sprite(name);
    if (!s) return std::nullopt;
    return Vec2{float(s->rect().w), float(s->rect().h)};
}

float GraphicsUiPainter::textWidth(const std::string& fontPath, float pixelSize, std::string_view utf8) {
    auto f = font(fontPath, pixelSize);
    return f ? f->measure(utf8).x : 0.0f;
}

float GraphicsUiPainter::lineHeight(const std::string& fontPath, float pixelSize) {
    auto f = font(fontPath, pixelSize);
    // Without a font the pixel size stands in, so lines still advance.
    return f ? float(f->lineHeight()) : pixelSize;
}

void GraphicsUiPainter::drawText(const std::string& fontPath, float pixelSize, std::string_view utf8, Vec2 pos, Color color) {
    if (auto f = font(fontPath, pixelSize)) g_.drawText(*f, utf8, pos, color, TextAlign::UpperLeft);
}

} // namespace eng
