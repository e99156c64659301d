#pragma once
// The rendering service (an EngineSystem). Each frame, in the render phase: every enabled camera in
// depth order clears its viewport and draws the drawables it sees (culled by bounds and its
// culling mask; sorted by sorting layer, order, z, enable order); then the screen effects; then the
// canvas passes (UI) in their order; then the GUI pass (onGui hooks) draws over everything.
// The frame is presented at the end of the frame. Particles advance in the animate phase.
//
//   eng::Window window = ...;            // SDL window or headless surface
//   eng::Renderer renderer(window);      // joins Engine::current()
//   int id = renderer.addCanvasPass(10, [](eng::Graphics& g) { ... });
#include "platform/render/Graphics.h"
#include "platform/render/Gui.h"
#include "platform/render/ScreenEffects.h"
#include "platform/scene/EngineSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Texture;

namespace eng {

class Drawable;
class Engine;
class Window;

class Renderer : public EngineSystem {
public:
    explicit Renderer(Window& window);
    Renderer(Window& window, Engine& engine);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the running game (nullptr when none).
    static Renderer* current();

    Graphics& graphics() { return graphics_; }
    ScreenEffects& effects() { return effects_; }
    Window& window() { return window_; }

    // A pass drawn over the world in screen pixels, by ascending order (UI canvases). Returns an id.
    int addCanvasPass(int order, std::function<void(Graphics&)> draw);
    void removeCanvasPass(int id);

    // Draws one frame now (outside the engine's frame: tools, tests).
    void renderFrame();
    // Saves what was drawn last as a PNG. false (logged) on failure.
    bool saveScreenshot(const std::string& path);

    struct Stats {
        int drawn = 0;    // drawables drawn, summed over cameras
        int culled = 0;   // drawables skipped as out of view
        int cameras = 0;
    };
    const Stats& lastFrameStats() const { return stats_; }

    // EngineSystem
    void animate(float dt) override;
    void render() override;
    Gui* gui() override { return &gui_; }
    void endFrame() override;

private:
    void drawWorld();
    void drawQuake(SDL_Texture* world);
    SDL_Texture* worldTarget();

    Window& window_;
    Engine* engine_;
    Graphics graphics_;
    Gui gui_;
    ScreenEffects effects_;
    Stats stats_;
    struct Pass {
        int id, order;
        std::function<void(Graphics&)> draw;
    };
    std::vector<Pass> passes_;
    int nextPassId_ = 1;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    std::vector<Drawable*> queue_;
};

} // namespace eng
