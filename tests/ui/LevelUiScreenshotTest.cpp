// Draws the level's UI headless over an empty scene: level_ui_start.png while the start banner
// shows, level_ui_playing.png once the controls are up, level_ui_paused.png with the pause panel
// (all in the build folder).
#include "MenuFixture.h"

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "platform/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace test {
namespace {

class LevelUiScreenshotTest : public MenuTest {
protected:
    const eng::Color sky{0.36f, 0.62f, 0.86f, 1};

    void SetUp() override {
        eng::WindowConfig wc;
        wc.headless = true;
        window = eng::Window::create(wc);
        ASSERT_TRUE(window);
        renderer = std::make_unique<eng::Renderer>(*window, engine);
        // The UI draws in the renderer's canvas pass: it joins after the renderer.
        engine.removeSystem(&ui);
        engine.addSystem(&ui);
        auto& cam = object("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<eng::Camera>().backgroundColor = sky;
        openLevel();
    }
    void TearDown() override {
        engine.removeSystem(&ui);
        renderer.reset();
    }
    SDL_Color pixel(SDL_Surface* s, eng::Vec2 at) {
        Uint32 v = static_cast<Uint32*>(s->pixels)[int(at.y) * (s->pitch / 4) + int(at.x)];
        SDL_Color c;
        SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    SDL_Color background() { return {Uint8(sky.r * 255), Uint8(sky.g * 255), Uint8(sky.b * 255), 255}; }
    static int difference(SDL_Color a, SDL_Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }

    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Renderer> renderer;
};

TEST_F(LevelUiScreenshotTest, TheBannerIsCentredAndTheControlsSitUnderTheThumbs) {
    menu->levelName->text = "Level 1";
    seconds(0.5f);
    ASSERT_TRUE(renderer->saveScreenshot("level_ui_start.png"));
    SDL_Surface* s = window->readPixels();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->w, 1280);
    ASSERT_EQ(s->h, 720);
    // The ribbon darkens the middle of the screen across its width; above it the sky is untouched.
    EXPECT_LT(pixel(s, {60, 350}).b, background().b - 60);
    EXPECT_LT(pixel(s, {1220, 350}).b, background().b - 60);
    EXPECT_LT(difference(pixel(s, {640, 120}), background()), 6);
    // No controls yet.
    EXPECT_LT(difference(pixel(s, centre("Jump")), background()), 6);
    SDL_FreeSurface(s);

    seconds(1.5f);
    ASSERT_TRUE(shown("Controller"));
    ASSERT_TRUE(renderer->saveScreenshot("level_ui_playing.png"));
    s = window->readPixels();
    ASSERT_TRUE(s);
    EXPECT_LT(difference(pixel(s, {640, 350}), background()), 6) << "the banner has gone";
    // The discs let the level show through: changed, but not covered.
    for (const char* b : {"Left", "Right", "Up", "Down", "Jump", "Action"}) {
        eng::UiRect r = find(b).getComponent<eng::RectTransform>()->canvasBounds();
        const SDL_Color ring = pixel(s, {r.x + r.w * 0.5f, r.y + r.h * 0.12f});
        EXPECT_GT(difference(ring, background()), 12) << b;
        EXPECT_LT(difference(ring, background()), 400) << b;
    }
    // The pause button in the top-right corner.
    EXPECT_GT(difference(pixel(s, centre("PauseButton")), background()), 100);
    SDL_FreeSurface(s);

    menu->Pause();
    frames(1);
    ASSERT_TRUE(renderer->saveScreenshot("level_ui_paused.png"));
    s = window->readPixels();
    ASSERT_TRUE(s);
    // The level is dimmed behind the panel; the controls are still there under the dimming.
    const SDL_Color dimmed = pixel(s, {100, 100});
    EXPECT_LT(dimmed.b, background().b * 0.6);
    EXPECT_GT(dimmed.b, 0);
    const SDL_Color resume = pixel(s, {centre("Resume").x - 120, centre("Resume").y});
    EXPECT_GT(resume.g, 120);
    EXPECT_LT(resume.r, 90);
    SDL_FreeSurface(s);
}

} // namespace
} // namespace test
