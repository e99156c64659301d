#pragma once
// Where frames go: a desktop/phone window (SDL2, resizable, full screen on request, the screen kept
// awake) or a headless surface drawn by SDL's software renderer (tests, benchmarks, replays).
// Both render 720 lines (configurable) with the width from the display's aspect ratio, clamped to
// [minAspect, maxAspect]; a window letterboxes what lies outside.
#include "platform/math/Vec2.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace eng {

struct WindowConfig {
    std::string title = "Platformer";
    bool headless = false;
    bool fullscreen = false;
    int windowWidth = 1280, windowHeight = 720; // the desktop window's initial size
    int renderHeight = 720;
    float minAspect = 4.0f / 3.0f, maxAspect = 21.0f / 9.0f;
    bool vsync = true;
};

class Window {
public:
    // nullptr (logged) when SDL cannot make it. A headless window needs no display.
    static std::unique_ptr<Window> create(const WindowConfig& config);
    virtual ~Window() = default;

    virtual bool headless() const = 0;
    virtual SDL_Renderer* renderer() const = 0;
    // The render size in pixels (what the screen space of cameras and UI spans).
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void present() = 0;
    // The pixels of the last drawn frame as a new RGBA32 surface (caller frees), nullptr on failure.
    virtual SDL_Surface* readPixels() = 0;
    bool savePng(const std::string& path);

    // Window events (resize, full screen); true when the event was the window's.
    virtual bool handleEvent(const SDL_Event& event) = 0;
    virtual void setFullscreen(bool on) = 0;
    // A position normalised to the window (touch events) to render pixels.
    virtual Vec2 normalizedToScreen(Vec2 normalized) const = 0;
    // Changes the size of a headless surface (tests of other aspect ratios); ignored by windows.
    virtual void resizeHeadless(int /*width*/, int /*height*/) {}

    static int renderWidthFor(int displayWidth, int displayHeight, const WindowConfig& config);
};

} // namespace eng
