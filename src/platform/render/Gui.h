#pragma once
// The immediate-mode context of the GUI pass (Component::onGui): labels and boxes in screen pixels,
// drawn over the world and the canvases.
#include "platform/render/Font.h"
#include "platform/render/Graphics.h"

#include <string_view>

namespace eng {

class Gui {
public:
    explicit Gui(Graphics& graphics) : graphics_(graphics) {}

    Graphics& graphics() { return graphics_; }
    int screenWidth() const { return graphics_.width(); }
    int screenHeight() const { return graphics_.height(); }

    // Text of fontSize pixels in rect (wrapped to its width), aligned inside it.
    void label(RectF rect, std::string_view text, int fontSize, Color color, TextAlign align = TextAlign::UpperLeft);
    void box(RectF rect, Color color) { graphics_.fillRect(rect, color); }

private:
    Graphics& graphics_;
};

} // namespace eng
