/*
 * Builds small textures and sprites from rows of letters, and runs the engine with a headless
 * window and renderer so that tests can check single pixels. A test places a camera and its
 * objects, calls frame, then reads colours with pixel. The fixture keeps one read-back surface,
 * which each call of frame frees and replaces, so a test must copy it to compare two frames.
 */
#include "PresentationFixture.h"

#include <filesystem>

namespace test {

// The first row sets the width, so rows must not be empty and no later row may be shorter.
std::shared_ptr<eng::Texture> paintTexture(const std::vector<std::string>& rows) {
    int h = int(rows.size()), w = int(rows[0].size());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t c[4] = {0, 0, 0, 0};
            switch (rows[size_t(y)][size_t(x)]) {
            case 'r': c[0] = 255, c[3] = 255; break;
            case 'g': c[1] = 255, c[3] = 255; break;
            case 'b': c[2] = 255, c[3] = 255; break;
            case 'w': c[0] = c[1] = c[2] = c[3] = 255; break;
            case 'k': c[3] = 255; break;
            default: break;
            }
            // RGBA32 keeps the bytes in the order r, g, b, a on any platform. Rows are found
            // through pitch, which may be larger than w * 4.
            SDL_memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, c, 4);
        }
    return eng::Texture::fromSurface(s, "painted");
}

std::shared_ptr<const eng::Sprite> paintSprite(const std::vector<std::string>& rows, float ppu, eng::Vec2 pivot) {
    auto t = paintTexture(rows);
    return std::make_shared<eng::Sprite>(t, eng::RectI{0, 0, t->width(), t->height()}, pivot, ppu, "painted");
}

RenderTest::RenderTest() {
    eng::WindowConfig config;
    config.headless = true;
    window = eng::Window::create(config);
    renderer = std::make_unique<eng::Renderer>(*window, engine);
}

RenderTest::~RenderTest() {
    if (pixels) SDL_FreeSurface(pixels);
    // Scene objects go with the engine; the renderer must leave first.
    renderer.reset();
}

eng::Camera& RenderTest::camera(eng::Vec2 at, float size, const std::string& name) {
    auto& o = object(name);
    o.transform().setPosition({at.x, at.y, -10});
    auto& c = o.addComponent<eng::Camera>();
    c.orthographicSize = size;
    c.backgroundColor = eng::Color::black();
    return c;
}

eng::SpriteRenderer& RenderTest::sprite(const std::string& name, std::shared_ptr<const eng::Sprite> s, eng::Vec3 at) {
    auto& o = object(name);
    o.transform().setPosition(at);
    auto& r = o.addComponent<eng::SpriteRenderer>();
    r.setSprite(std::move(s));
    return r;
}

void RenderTest::frame() {
    frames(1);
    if (pixels) SDL_FreeSurface(pixels);
    pixels = window->readPixels();
}

Rgba RenderTest::pixel(int x, int y) const {
    // Real channels run from 0 to 255, so -1 can never pass for a colour when no frame was read or
    // the point lies outside.
    if (!pixels || x < 0 || y < 0 || x >= pixels->w || y >= pixels->h) return {-1, -1, -1, -1};
    auto* p = static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

void RenderTest::save(const std::string& name) const {
    std::filesystem::create_directories("test-screens");
    window->savePng("test-screens/" + name + ".png");
}

} // namespace test
