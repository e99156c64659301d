#pragma once
// The base of drawn UI elements (images, texts): a colour, and whether the element catches touches.
#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace eng {

class Graphic : public Component {
    ENG_COMPONENT(Graphic)
public:
    Color color = Color::white();
    bool raycastTarget = true; // catches touches, so widgets under it get none
};

} // namespace eng
