// Field tables of the drawn UI elements.
#include "platform/render/TextRenderer.h" // the file names of TextAlign
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The names that files use for the fill methods. An enumerator may be renamed in code, but its
// string has to stay for existing files to match.
template <> struct eng::EnumNames<eng::FillMethod> {
    static constexpr std::pair<const char*, eng::FillMethod> values[] = {{"None", eng::FillMethod::None},
                                                                         {"Horizontal", eng::FillMethod::Horizontal},
                                                                         {"Vertical", eng::FillMethod::Vertical},
                                                                         {"Radial", eng::FillMethod::Radial}};
};

namespace eng {

// The fields common to images and texts are listed here alone; the tables below name Graphic as
// their base and add just their own.
void Graphic::describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}
ENG_REGISTER_COMPONENT(Graphic)

void Image::describe(TypeBuilder<Image>& t) {
    t.base<Graphic>();
    t.field("sprite", &Image::sprite);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("preserveAspect", &Image::preserveAspect);
    // Registers an operation rather than a field, so a UI event can name it. The string is
    // independent of the method's spelling in code.
    t.call("SetSprite", &Image::setSprite);
}
ENG_REGISTER_COMPONENT(Image)

void Text::describe(TypeBuilder<Text>& t) {
    t.base<Graphic>();
    t.field("text", &Text::text);
    t.field("font", &Text::font);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("wrap", &Text::wrap);
    t.field("lineSpacing", &Text::lineSpacing);
    // The operation for changing the text by name, next to the plain "text" field above.
    t.call("SetText", &Text::SetText);
}
ENG_REGISTER_COMPONENT(Text)

} // namespace eng
