/*
 * Computes a width from the screen's proportions and switches the current renderer's window to
 * full screen.
 */
#include "core/FullScreenRequest.h"

#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/window/Window.h"

namespace full_screen_request {

int widthForHeight(int h) {
    const int sh = eng::Screen::height();
    if (sh <= 0) return 0;
    // Multiplied in 64 bits, then truncated by the division: h = 720 on a 1366x768 screen gives
    // 983520 / 768 = 1280.
    return int(int64_t(eng::Screen::width()) * h / sh);
}

void request(int width, int height) {
    eng::Renderer* renderer = eng::Renderer::current();
    if (!renderer) return;
    eng::Window& window = renderer->window();
    if (height != window.height())
        eng::Log::info("full screen at {}x{} asked for; the window keeps its {} rendering lines", width, height,
                       window.height());
    window.setFullscreen(true);
}

} // namespace full_screen_request
