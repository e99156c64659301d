#pragma once
// The effect on the floating score text template: shows a text in a colour and floats it away.
#include "platform/math/Color.h"

#include <string>

class IFloatingText {
public:
    virtual ~IFloatingText() = default;

    virtual void SetText(const std::string& text, eng::Color color) = 0;
};
