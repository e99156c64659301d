/*
 * Holds one process-wide screen size, 1280 x 720 until setSize replaces both values.
 */
#include "platform/render/Screen.h"

namespace eng {
namespace {
int g_width = 1280, g_height = 720;
}
int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::setSize(int width, int height) {
    g_width = width;
    g_height = height;
}
} // namespace eng
