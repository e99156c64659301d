// The desktop and phone backend: an SDL window with an accelerated renderer (software when none),
// a logical render size of 720 lines so SDL scales and letterboxes, and the screen saver off.
#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/window/WindowBackends.h"

#include <SDL.h>

#include <algorithm>

namespace eng {
namespace {

// Opens a resizable SDL window and keeps three sizes in step: the window's, the output in device
// pixels and the logical picture the game draws. init builds the window, then the renderer, then
// the logical size; later size changes run only that last step again. Touch positions take the
// reverse path, from the output through the letterbox back to logical pixels. When init fails
// halfway, the destructor cleans up whatever was made.
class SdlWindow : public Window {
public:
    bool init(const WindowConfig& config) {
        config_ = config;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::error("window: cannot start SDL video: {}", SDL_GetError());
            return false;
        }
        // The mouse is one finger and fingers are fingers: no synthetic events either way.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Set before this renderer creates textures, since SDL reads the hint when a texture is
        // created.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // With high DPI allowed, the output can have more pixels than the window size suggests, so
        // later code asks the renderer for its size.
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.windowWidth,
                                   config.windowHeight, flags);
        if (!window_) {
            Log::error("window: cannot open: {}", SDL_GetError());
            return false;
        }
        Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
        if (!renderer_) {
            // The error is logged before the second attempt, which could replace SDL's message.
            Log::warning("window: no accelerated renderer ({}), drawing in software", SDL_GetError());
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            Log::error("window: no renderer: {}", SDL_GetError());
            return false;
        }
        SDL_DisableScreenSaver();
        updateLogicalSize();
        return true;
    }
    // The renderer goes before the window it draws into. The null checks cover an init that
    // stopped early.
    ~SdlWindow() override {
        if (renderer_) {
            Texture::rendererDestroyed(renderer_);
            SDL_DestroyRenderer(renderer_);
        }
        if (window_) SDL_DestroyWindow(window_);
    }

    bool headless() const override { return false; }
    SDL_Renderer* renderer() const override { return renderer_; }
    int width() const override { return logicalW_; }
    int height() const override { return config_.renderHeight; }
    void present() override { SDL_RenderPresent(renderer_); }
    SDL_Surface* readPixels() override {
        // Sized in output pixels, so the image can differ from width() and height().
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return nullptr;
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
            // The caller receives nullptr and could not free the surface, so it is released here.
            SDL_FreeSurface(s);
            return nullptr;
        }
        return s;
    }
    bool handleEvent(const SDL_Event& e) override {
        if (e.type != SDL_WINDOWEVENT) return false;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) updateLogicalSize();
        // Window events that need no work here are claimed as well, not just the size changes.
        return true;
    }
    void setFullscreen(bool on) override {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Refreshes the sizes at once instead of waiting for the resize event; repeating the
        // update later does no harm.
        updateLogicalSize();
    }
    Vec2 normalizedToScreen(Vec2 n) const override {
        // Undo SDL's letterbox: the logical picture is centred and scaled uniformly.
        float scale = std::min(float(outW_) / float(logicalW_), float(outH_) / float(config_.renderHeight));
        float ox = (float(outW_) - float(logicalW_) * scale) * 0.5f, oy = (float(outH_) - float(config_.renderHeight) * scale) * 0.5f;
        return {(n.x * float(outW_) - ox) / scale, (n.y * float(outH_) - oy) / scale};
    }

private:
    // Needs a live renderer. The order matters: the output size gives the aspect ratio, which
    // gives the logical width that SDL then scales. An output of 1920x1080 with 720 lines gives
    // 1280.
    void updateLogicalSize() {
        SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
        logicalW_ = renderWidthFor(outW_, outH_, config_);
        SDL_RenderSetLogicalSize(renderer_, logicalW_, config_.renderHeight);
    }
    WindowConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // Non-zero defaults keep the divisions in normalizedToScreen defined before the first update.
    int outW_ = 1, outH_ = 1, logicalW_ = 1280;
};

} // namespace

std::unique_ptr<Window> makeSdlWindow(const WindowConfig& config) {
    auto w = std::make_unique<SdlWindow>();
    if (!w->init(config)) return nullptr;
    return w;
}

} // namespace eng
