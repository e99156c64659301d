/*
 * Opens font faces through SDL_ttf and supplies glyph textures, metrics and UTF-8 decoding to text
 * drawing. Fonts are created in one place and shared through a cache that keeps them alive until
 * it is cleared. Measuring and drawing both fetch glyphs the same way, so measuring a text also
 * renders its glyphs.
 */
#include "platform/render/Font.h"

#include "platform/log/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <set>

namespace eng {
namespace {
std::map<std::pair<std::string, int>, std::shared_ptr<Font>>& cache() {
    static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> c;
    return c;
}
} // namespace

std::shared_ptr<Font> Font::get(int pixelSize, const std::string& path) {
    // Clamped before the key is built, so sizes 0 and 1 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(path, pixelSize);
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::error("text: cannot start SDL_ttf: {}", TTF_GetError());
        return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        static std::set<std::string> warned;
        // Failures are not cached: each call tries to open the file again, but logs once per path.
        if (warned.insert(path).second) Log::error("font {}: cannot open: {}", path, TTF_GetError());
        return nullptr;
    }
    auto font = std::shared_ptr<Font>(new Font());
    font->font_ = f;
    font->size_ = pixelSize;
    cache()[key] = font;
    return font;
}

void Font::clearCache() { cache().clear(); }

Font::~Font() {
    glyphs_.clear();
    // Closing needs SDL_ttf still running, so after its shutdown the face is left alone.
    if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

int Font::lineHeight() const { return TTF_FontLineSkip(font_); }
int Font::ascent() const { return TTF_FontAscent(font_); }

const Font::Glyph& Font::glyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (!TTF_GlyphIsProvided32(font_, cp)) cp = 0xFFFD;
    if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) {
        g.minX = minx;
        g.maxY = maxy;
        g.advance = adv;
    }
    if (cp != ' ' && cp != '\t') {
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
        if (s) g.texture = Texture::fromSurface(s, "glyph");
    }
    // References to map elements survive later inserts, so a returned glyph stays valid as long as
    // the font does.
    return glyphs_.emplace(cp, std::move(g)).first->second;
}

int Font::kerning(char32_t previous, char32_t cp) const { return TTF_GetFontKerningSizeGlyphs32(font_, previous, cp); }

// Newlines are counted: the width is that of the widest line, and an empty text is still one line
// high.
Vec2 Font::measure(std::string_view utf8) {
    float w = 0, best = 0;
    int lines = 1;
    char32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = decode(utf8, i);
        if (cp == '\n') {
            best = std::max(best, w);
            w = 0;
            ++lines;
            prev = 0;
            continue;
        }
        if (prev) w += float(kerning(prev, cp));
        w += float(glyph(cp).advance);
        prev = cp;
    }
    return {std::max(best, w), float(lineHeight() * lines)};
}

char32_t Font::decode(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes: 0xE2 >> 4 is 14, so two follow. -1 marks a byte that
    // cannot start a character.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n == 0) {
        ++i;
        return c;
    }
    if (n < 0 || i + size_t(n) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits. For E2 82 AC: 2, then 2 * 64 + 2 = 130, then 130 * 64 +
    // 44 = 8364, which is U+20AC.
    char32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((cc >> 6) != 2) {
            // Steps over the lead byte alone, so the byte that broke the sequence is decoded
            // afresh and callers' loops still advance.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += size_t(n) + 1;
    return cp;
}

} // namespace eng
