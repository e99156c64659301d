/*
 * Draws a wrapped text box through the shared Graphics, or nothing when no font is returned.
 */
#include "platform/render/Gui.h"

namespace eng {

void Gui::label(RectF rect, std::string_view text, int fontSize, Color color, TextAlign align) {
    auto font = Font::get(fontSize);
    if (!font) return;
    graphics_.drawTextBox(*font, text, rect, color, align, true);
}

} // namespace eng
