#pragma once
// Breaks a text into lines for a box (at newlines, and at spaces when wrapping; a word wider than
// the box is cut between characters) and places them by alignment. Measuring is given, so layout
// is testable without fonts.
#include "platform/math/Vec2.h"
#include "platform/render/Graphics.h" // TextAlign
#include "platform/ui/UiGeometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct TextLine {
    size_t begin = 0, end = 0; // byte range of the text shown on the line
    Vec2 position;             // top-left of the line
    float width = 0;
};

class TextLayout {
public:
    using Measure = std::function<float(std::string_view)>;

    static std::vector<TextLine> layout(std::string_view text, UiRect box, TextAlign align, bool wrap, float lineHeight,
                                        const Measure& measure);
    // The point of the caret before the character at byte offset `at` (on the line that holds it).
    static Vec2 caretPosition(std::string_view text, const std::vector<TextLine>& lines, size_t at, float lineHeight,
                              UiRect box, TextAlign align, const Measure& measure);
};

} // namespace eng
