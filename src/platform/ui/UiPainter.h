#pragma once
// What the UI needs from a renderer, in screen pixels. The renderer's adapter implements it; tests
// can record the calls instead of drawing.
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct UiVertex {
    Vec2 position; // pixels
    Vec2 uv;       // 0..1 over the sprite's frame
    Color color;
};

class UiPainter {
public:
    virtual ~UiPainter() = default;
    // Triangles (three indices each) of a sprite, or of plain colour when sprite is empty.
    virtual void drawTriangles(const std::string& sprite, const std::vector<UiVertex>& vertices, const std::vector<int>& indices) = 0;
    // The sprite's size in pixels, nullopt when it cannot be found.
    virtual std::optional<Vec2> spriteSize(const std::string& sprite) = 0;
    virtual float textWidth(const std::string& font, float pixelSize, std::string_view utf8) = 0;
    virtual float lineHeight(const std::string& font, float pixelSize) = 0;
    // One line of text with its top-left at pos.
    virtual void drawText(const std::string& font, float pixelSize, std::string_view utf8, Vec2 pos, Color color) = 0;
};

} // namespace eng
