// Headless software rendering at 1280x720 on one core: plain sprite throughput, and a frame of a
// level-like scene (two parallax layers, 300 tiles, 50 animated sprites, a HUD of 20 widgets),
// also with the level made ten times longer to show the cost follows what is visible.
#include "platform/log/Log.h"
#include "platform/render/Atlas.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace eng;

struct Headless {
    Engine engine;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    Headless() {
        WindowConfig c;
        c.headless = true;
        window = Window::create(c);
        renderer = std::make_unique<Renderer>(*window, engine);
        auto& cam = engine.activeScene().createObject("camera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<Camera>().orthographicSize = 5;
    }
    ~Headless() { renderer.reset(); }
};

// The game's own art when it has been generated, else a painted 24x24 stand-in.
std::shared_ptr<const Sprite> art(const std::string& name) {
    if (auto s = Sprite::loadAsset(name)) return s;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 24, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    SDL_Rect hole{4, 4, 8, 8};
    SDL_FillRect(s, &hole, 0);
    auto t = Texture::fromSurface(s, name);
    return std::make_shared<Sprite>(t, RectI{0, 0, 24, 24}, Vec2{0.5f, 0.5f}, 24, name);
}

void Sprites(benchmark::State& state) {
    Log::setMinimumLevel(LogLevel::Error);
    Headless h;
    auto coin = art("art/objects#coin/spin/0");
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& o = h.engine.activeScene().createObject("s");
        // Spread over the screen: 17.7 x 10 units visible.
        o.transform().setPosition({-8.5f + float((i * 37) % 170) * 0.1f, -4.5f + float((i * 53) % 90) * 0.1f, 0});
        o.addComponent<SpriteRenderer>().setSprite(coin);
    }
    h.engine.tick(1.0f / 60);
    for (auto _ : state) {
        h.engine.tick(1.0f / 60);
        SDL_RenderFlush(h.window->renderer());
    }
    // items_per_second / 1000 = sprites drawn per millisecond.
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    state.counters["drawn"] = h.renderer->lastFrameStats().drawn;
}
BENCHMARK(Sprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void LevelFrame(benchmark::State& state) {
    Log::setMinimumLevel(LogLevel::Error);
    Headless h;
    auto& scene = h.engine.activeScene();
    const int lengthFactor = int(state.range(0)); // 1: a screen and a half of tiles; 10: ten times the level
    auto layer = [&](const std::string& sprite, float z, int order) {
        auto& o = scene.createObject("layer");
        o.transform().setPosition({-24, -5, z});
        auto& r = o.addComponent<SpriteRenderer>();
        r.setSprite(art(sprite));
        r.setDrawMode(SpriteRenderer::DrawMode::Tiled);
        r.setSize({48, 15});
        r.setSortingLayer("Background");
        r.setSortingOrder(order);
        return &r;
    };
    SpriteRenderer* far = layer("art/backgrounds#far/far", 5, 0);
    SpriteRenderer* near = layer("art/backgrounds#near/near", 4, 1);
    // 300 ground tiles per level length: three rows along the bottom, 100 columns of one unit.
    auto top = art("art/tiles#ground/top"), inner = art("art/tiles#ground/inner");
    for (int k = 0; k < lengthFactor; ++k)
        for (int i = 0; i < 300; ++i) {
            auto& o = scene.createObject("tile");
            int col = i % 100, row = i / 100;
            o.transform().setPosition({-13.0f + float(col + k * 100), -2.0f - float(row), 0});
            o.addComponent<SpriteRenderer>().setSprite(row == 0 ? top : inner);
        }
    // 50 animated sprites (coins and characters), frames switched every frame.
    std::vector<std::shared_ptr<const Sprite>> frames;
    if (auto atlas = Atlas::loadAsset("art/objects"); atlas && atlas->animation("coin/spin"))
        for (auto& f : atlas->animation("coin/spin")->frames) frames.push_back(atlas->sprite(f));
    if (frames.empty()) frames.push_back(art("coin"));
    std::vector<SpriteRenderer*> animated;
    for (int i = 0; i < 50; ++i) {
        auto& o = scene.createObject("coin");
        o.transform().setPosition({-8.0f + float(i % 17), -1.0f + float(i / 17) * 1.5f, 0});
        animated.push_back(&o.addComponent<SpriteRenderer>());
        animated.back()->setSortingLayer("Player");
    }
    // The HUD: 20 widgets, each a panel with a label.
    auto font = Font::get(22);
    h.renderer->addCanvasPass(0, [&](Graphics& g) {
        for (int i = 0; i < 20; ++i) {
            RectF r{20.0f + float(i % 10) * 124, 20.0f + float(i / 10) * 620, 110, 60};
            g.fillRect(r, {0.1f, 0.1f, 0.2f, 0.6f});
            if (font) g.drawText(*font, "x" + std::to_string(i * 7), {r.x + 10, r.y + 15}, Color::white());
        }
    });
    int tick = 0;
    h.engine.tick(1.0f / 60);
    for (auto _ : state) {
        ++tick;
        for (size_t i = 0; i < animated.size(); ++i) animated[i]->setSprite(frames[(size_t(tick) + i) % frames.size()]);
        far->setTextureOffset({float(tick) * 0.001f, 0});
        near->setTextureOffset({float(tick) * 0.004f, 0});
        h.engine.tick(1.0f / 60);
        SDL_RenderFlush(h.window->renderer());
    }
    state.counters["drawn"] = h.renderer->lastFrameStats().drawn;
    state.counters["culled"] = h.renderer->lastFrameStats().culled;
}
BENCHMARK(LevelFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
BENCHMARK_MAIN();
