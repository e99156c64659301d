/*
 * Draws a string at its object's position. The font's pixel size follows from the camera scale and
 * the object's vertical scale, and the measured text is then placed around the point by its
 * alignment.
 */
#include "platform/render/TextRenderer.h"

#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>
#include <cmath>

namespace eng {

void TextRenderer::describe(TypeBuilder<TextRenderer>& t) {
    t.base<Drawable>();
    t.field("text", &TextRenderer::text);
    t.field("characterSize", &TextRenderer::characterSize);
    t.field("color", &TextRenderer::color);
    t.field("alignment", &TextRenderer::alignment);
    t.field("font", &TextRenderer::font);
}
ENG_REGISTER_COMPONENT(TextRenderer)

bool TextRenderer::worldBounds(WorldBounds& out) const {
    if (text.empty()) return false;
    // Generous: measuring needs a font size, which depends on the camera; a line is at most
    // about 0.7 x characterSize per character wide.
    Vec3 p = transform().position();
    // Both extents are applied on each side of the position, whatever the alignment: "ab\nc" at
    // size 0.5 gives w = 0.5 * 0.7 * 4 = 1.4 and h = 0.5 * 2 = 1.
    float w = characterSize * 0.7f * float(text.size()), h = characterSize * float(1 + std::count(text.begin(), text.end(), '\n'));
    out = {p.x - w, p.y - h, p.x + w, p.y + h};
    return true;
}

void TextRenderer::draw(const CameraView& view) {
    int px = int(std::lround(characterSize * view.pixelsPerUnit * std::fabs(transform().lossyScale().y)));
    if (px < 1) return;
    auto f = font.empty() ? Font::get(px) : Font::get(px, font);
    if (!f) return;
    Vec3 p = transform().position();
    Vec2 at = view.toScreen({p.x, p.y});
    Vec2 size = f->measure(text);
    int a = int(alignment);
    // The alignment value is read as a 3 x 3 grid: 4 is column 1, row 1, which moves the box back
    // by half the text's width and height.
    RectF box{at.x - size.x * (a % 3) * 0.5f, at.y - size.y * (a / 3) * 0.5f, size.x + 1, size.y};
    view.graphics->drawTextBox(*f, text, box, color, alignment, false);
}

} // namespace eng
