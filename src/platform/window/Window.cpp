/*
 * Picks the backend from the configuration and holds what both backends share: the render width
 * calculation and saving a frame as PNG.
 */
#include "platform/window/Window.h"

#include "platform/log/Log.h"
#include "platform/window/WindowBackends.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace eng {

std::unique_ptr<Window> Window::create(const WindowConfig& config) {
    return config.headless ? makeHeadlessWindow(config) : makeSdlWindow(config);
}

int Window::renderWidthFor(int displayWidth, int displayHeight, const WindowConfig& config) {
    // A display without height counts as 16:9. With the default limits and 720 lines, 1000x1000
    // has aspect 1, which is raised to 4:3 and gives 960.
    float aspect = displayHeight > 0 ? float(displayWidth) / float(displayHeight) : 16.0f / 9.0f;
    aspect = std::clamp(aspect, config.minAspect, config.maxAspect);
    return std::max(1, int(std::lround(aspect * float(config.renderHeight))));
}

bool Window::savePng(const std::string& path) {
    SDL_Surface* s = readPixels();
    if (!s) {
        Log::error("screenshot {}: cannot read the frame: {}", path, SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    // The surface belongs to this method, so it is freed before the result is checked, on success
    // and failure alike.
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::error("screenshot {}: cannot write: {}", path, IMG_GetError());
        return false;
    }
    return true;
}

} // namespace eng
