/*
 * Turns a frame time and the screen size into two labels on one line at the top of the screen.
 */
#include "core/FrameTimeReadout.h"

#include <fmt/format.h>

namespace frame_time_readout {

// 0.02 gives "20.0 ms (50 fps)"; zero or less shows 0 fps instead of dividing.
std::string text(float deltaTime) {
    const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", deltaTime * 1000.0f, fps);
}

std::string resolutionText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

void draw(eng::Gui& gui, float deltaTime, eng::Color color) {
    const int w = gui.screenWidth(), h = gui.screenHeight();
    // Two percent of the height in whole pixels: 720 gives 14, and below 50 it is 0, so nothing is
    // drawn.
    const int size = h * 2 / 100;
    if (size <= 0) return;
    const eng::RectF strip{0, 0, float(w), float(size)};
    gui.label(strip, text(deltaTime), size, color, eng::TextAlign::UpperLeft);
    const eng::RectF beside{kResolutionX, 0, float(w) - kResolutionX, float(size)};
    gui.label(beside, resolutionText(w, h), size, color, eng::TextAlign::UpperLeft);
}

} // namespace frame_time_readout
