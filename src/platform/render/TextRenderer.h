#pragma once
// A text in the world: `characterSize` world units per line, anchored at the object by `alignment`,
// coloured, on a sorting layer. File fields: text, characterSize, color, alignment, font,
// sortingLayer, sortingOrder.
#include "platform/math/Color.h"
#include "platform/render/Drawable.h"
#include "platform/render/Graphics.h"
#include "platform/scene/FieldTraits.h"

#include <string>

namespace eng {

class TextRenderer : public Drawable {
    ENG_COMPONENT(TextRenderer)
public:
    std::string text;
    float characterSize = 0.5f;
    Color color = Color::white();
    TextAlign alignment = TextAlign::MiddleCenter;
    std::string font; // a TrueType file path; empty: the default face

    bool worldBounds(WorldBounds& out) const override;
    void draw(const CameraView& view) override;
};

} // namespace eng

template <> struct eng::EnumNames<eng::TextAlign> {
    static constexpr std::pair<const char*, eng::TextAlign> values[] = {
        {"UpperLeft", eng::TextAlign::UpperLeft},     {"UpperCenter", eng::TextAlign::UpperCenter},
        {"UpperRight", eng::TextAlign::UpperRight},   {"MiddleLeft", eng::TextAlign::MiddleLeft},
        {"MiddleCenter", eng::TextAlign::MiddleCenter}, {"MiddleRight", eng::TextAlign::MiddleRight},
        {"LowerLeft", eng::TextAlign::LowerLeft},     {"LowerCenter", eng::TextAlign::LowerCenter},
        {"LowerRight", eng::TextAlign::LowerRight}};
};
