#pragma once
// A sprite (or a plain rectangle of its colour without one) stretched over its rectangle, with an
// optional fill that shows only part of it (cool-down wheels, health bars).
#include "platform/ui/Graphic.h"

#include <string>

namespace eng {

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Graphic {
    ENG_COMPONENT(Image)
public:
    std::string sprite;           // an atlas frame; empty draws a plain rectangle
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;         // 0..1 of the image shown
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;    // radial only
    bool preserveAspect = false;  // fit the sprite inside the rectangle without stretching it

    void setSprite(std::string name) { sprite = std::move(name); }
};

} // namespace eng
