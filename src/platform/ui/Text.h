#pragma once
// A text in a rectangle: font, size in canvas units, colour, alignment, and word wrapping at the
// rectangle's width (lines that do not fit run past the bottom; unwrapped lines past the sides).
#include "platform/ui/Graphic.h"
#include "platform/render/Graphics.h" // TextAlign

#include <string>

namespace eng {

class Text : public Graphic {
    ENG_COMPONENT(Text)
public:
    Text() { raycastTarget = false; } // labels let touches reach the widget they sit on
    std::string text;
    std::string font;                 // a font file under the assets; empty for the UI's default font
    float fontSize = 32;
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;

    void setText(std::string s) { text = std::move(s); }
    void SetText(std::string s) { text = std::move(s); }
};

} // namespace eng
