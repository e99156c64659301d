// The headless backend: SDL's software renderer drawing into a memory surface. Needs no display,
// so tests, benchmarks and replays run anywhere, and every frame can be read back.
#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/window/WindowBackends.h"

#include <SDL.h>

namespace eng {
namespace {

// Draws frames into a 32-bit surface in memory that the object owns together with the software
// renderer bound to it. init works out the width and hands over to make; a resize is release
// followed by make. The surface has to outlive its renderer, which fixes the order of teardown.
class HeadlessWindow : public Window {
public:
    bool init(const WindowConfig& config) {
        int w = renderWidthFor(config.windowWidth, config.windowHeight, config);
        return make(w, config.renderHeight);
    }
    ~HeadlessWindow() override { release(); }

    bool headless() const override { return true; }
    SDL_Renderer* renderer() const override { return renderer_; }
    int width() const override { return surface_ ? surface_->w : 0; }
    int height() const override { return surface_ ? surface_->h : 0; }
    void present() override { SDL_RenderPresent(renderer_); }
    SDL_Surface* readPixels() override {
        // SDL may still hold queued draw commands, so they are flushed into the surface before it
        // is copied. The conversion makes a new surface, leaving surface_ untouched when the
        // caller frees the result.
        SDL_RenderFlush(renderer_);
        return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
    }
    bool handleEvent(const SDL_Event&) override { return false; }
    void setFullscreen(bool) override {}
    // The picture fills the whole surface, so no letterbox offset is needed: (0.5, 0.25) at
    // 1280x720 becomes (640, 180).
    Vec2 normalizedToScreen(Vec2 n) const override { return {n.x * float(width()), n.y * float(height())}; }
    // Takes the size as given, without the aspect limits of init. The renderer is replaced, so a
    // pointer obtained from renderer() earlier must be fetched again.
    void resizeHeadless(int w, int h) override {
        release();
        make(w, h);
    }

private:
    // Overwrites both pointers, so it must start with them empty. If the renderer fails, the
    // surface stays in surface_ for release to free.
    bool make(int w, int h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) {
            Log::error("headless window: cannot make a {}x{} surface: {}", w, h, SDL_GetError());
            return false;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            Log::error("headless window: no software renderer: {}", SDL_GetError());
            return false;
        }
        return true;
    }
    void release() {
        if (renderer_) {
            // Texture is told while the renderer still exists, because destroying an SDL renderer
            // also destroys its textures.
            Texture::rendererDestroyed(renderer_);
            SDL_DestroyRenderer(renderer_);
        }
        if (surface_) SDL_FreeSurface(surface_);
        renderer_ = nullptr;
        surface_ = nullptr;
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

} // namespace

std::unique_ptr<Window> makeHeadlessWindow(const WindowConfig& config) {
    auto w = std::make_unique<HeadlessWindow>();
    if (!w->init(config)) return nullptr;
    return w;
}

} // namespace eng
