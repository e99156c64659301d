#pragma once
// A headless 1280x720 window and renderer joined to the test's engine, and pixel reading helpers.
#include "support/EngineFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Textures from rows of colour letters: r red, g green, b blue, w white, k black, . transparent.
std::shared_ptr<eng::Texture> paintTexture(const std::vector<std::string>& rows);
// A sprite covering a whole painted texture.
std::shared_ptr<const eng::Sprite> paintSprite(const std::vector<std::string>& rows, float pixelsPerUnit,
                                               eng::Vec2 pivot = {0.5f, 0.5f});

class RenderTest : public EngineTest {
protected:
    RenderTest();
    ~RenderTest() override;

    // A camera of the given orthographic size at (x, y, -10), clearing to black.
    eng::Camera& camera(eng::Vec2 at = {}, float size = 5, const std::string& name = "camera");
    eng::SpriteRenderer& sprite(const std::string& name, std::shared_ptr<const eng::Sprite> s, eng::Vec3 at);
    // Renders one frame through the engine and reads it back.
    void frame();
    Rgba pixel(int x, int y) const;
    // Saves the last frame under the build folder, for a person to look at.
    void save(const std::string& name) const;

    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Renderer> renderer;
    SDL_Surface* pixels = nullptr;
};

} // namespace test
