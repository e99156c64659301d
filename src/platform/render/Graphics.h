#pragma once
// The low-level 2D drawing API over one SDL renderer, in screen pixels (origin top-left, y down).
// World drawing, UI canvases and the GUI pass all draw through it.
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

#include <optional>
#include <string_view>
#include <vector>

struct SDL_Renderer;

namespace eng {

class Font;

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct Vertex2D {
    Vec2 position; // pixels
    Color color;
    Vec2 uv;       // 0..1 over the whole texture
};

class Graphics {
public:
    explicit Graphics(SDL_Renderer* renderer, int width, int height);

    SDL_Renderer* sdl() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height) { width_ = width; height_ = height; }

    void clear(Color color);
    void fillRect(RectF rect, Color color);
    void drawRect(RectF rect, Color color, float thickness = 1);
    // A quad of the line's width around the segment.
    void drawLine(Vec2 a, Vec2 b, Color color, float width = 1);
    // A region of a texture into dst, rotated by angle degrees (clockwise on screen) about
    // center (pixels from dst's top-left), mirrored, tinted, with a material.
    void drawTexture(Texture& texture, RectI src, RectF dst, Color tint, float angle = 0, Vec2 center = {},
                     bool flipX = false, bool flipY = false, const Material* material = nullptr);
    void drawSprite(const Sprite& sprite, RectF dst, Color tint, const Material* material = nullptr) {
        drawTexture(*sprite.texture(), sprite.rect(), dst, tint, 0, {}, false, false, material);
    }
    // Triangles (three indices each); texture may be null for plain colours.
    void drawGeometry(Texture* texture, const std::vector<Vertex2D>& vertices, const std::vector<int>& indices,
                      const Material* material = nullptr);
    // Text at pos, placed by align relative to pos (UpperLeft: pos is the top-left). Returns its size.
    Vec2 drawText(Font& font, std::string_view utf8, Vec2 pos, Color color, TextAlign align = TextAlign::UpperLeft);
    // Text laid out in a box: wrapped at the box width when wrap is set, aligned inside the box.
    void drawTextBox(Font& font, std::string_view utf8, RectF box, Color color, TextAlign align, bool wrap);

    // Clip to a rectangle (nullopt: the whole target).
    void setClip(std::optional<RectI> clip);
    // Draw into a render-target texture from now on (nullptr: the screen).
    void setTarget(struct SDL_Texture* target);

    // Number of draw calls since the counter was last reset (benchmarks, tests).
    uint64_t drawCalls = 0;

private:
    SDL_Renderer* renderer_;
    int width_, height_;
    bool software_ = false;
};

} // namespace eng
