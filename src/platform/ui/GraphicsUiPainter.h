#pragma once
// Draws the UI through the renderer's Graphics: sprites by asset name ("atlas#frame"), texts with
// TrueType fonts (a font path under the assets, or the default face).
#include "platform/ui/UiPainter.h"

#include <map>
#include <memory>

namespace eng {

class Font;
class Graphics;
class Sprite;

class GraphicsUiPainter : public UiPainter {
public:
    explicit GraphicsUiPainter(Graphics& g) : g_(g) {}

    void drawTriangles(const std::string& sprite, const std::vector<UiVertex>& vertices, const std::vector<int>& indices) override;
    std::optional<Vec2> spriteSize(const std::string& sprite) override;
    float textWidth(const std::string& font, float pixelSize, std::string_view utf8) override;
    float lineHeight(const std::string& font, float pixelSize) override;
    void drawText(const std::string& font, float pixelSize, std::string_view utf8, Vec2 pos, Color color) override;

    // Sprites and fonts are looked up once per name; a missing one is reported once.
    static std::shared_ptr<const Sprite> sprite(const std::string& name);
    static std::shared_ptr<Font> font(const std::string& path, float pixelSize);

private:
    Graphics& g_;
};

} // namespace eng
