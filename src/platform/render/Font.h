#pragma once
// A TrueType font at one pixel size (SDL2_ttf), with each glyph rendered once into a cached white
// texture and tinted when drawn, so texts that change every frame cost no new textures.
// The default face is DejaVu Sans from Debian's fonts-dejavu-core.
#include "platform/math/Vec2.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace eng {

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Cached per (path, size); nullptr when the face cannot be opened (logged once).
    static std::shared_ptr<Font> get(int pixelSize, const std::string& path = kDefaultPath);
    static void clearCache();
    ~Font();

    int pixelSize() const { return size_; }
    int lineHeight() const;
    int ascent() const;

    struct Glyph {
        std::shared_ptr<Texture> texture; // nullptr for blanks
        int minX = 0, maxY = 0, advance = 0;
    };
    const Glyph& glyph(char32_t codepoint);
    int kerning(char32_t previous, char32_t codepoint) const;
    // Width and height of one line (no wrapping).
    Vec2 measure(std::string_view utf8);

    // Next code point of a UTF-8 string (U+FFFD for malformed bytes), advancing i.
    static char32_t decode(std::string_view s, size_t& i);

private:
    Font() = default;
    TTF_Font* font_ = nullptr;
    int size_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

} // namespace eng
