#pragma once
// The size of the rendered screen in pixels: 720 high, as wide as the display's aspect ratio
// (clamped; the rest is letterboxed). Set by the window; readable from anywhere.
namespace eng {

class Screen {
public:
    static int width();
    static int height();
    static void setSize(int width, int height);
};

} // namespace eng
