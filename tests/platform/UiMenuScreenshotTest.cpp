// Draws the sample menu headless and saves it as ui_sample_menu.png in the build folder.
#include "platform/assets/AssetPaths.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"
#include "support/EngineFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace test {
namespace {

class UiMenuScreenshotTest : public EngineTest {
protected:
    void SetUp() override {
        eng::WindowConfig wc;
        wc.headless = true;
        window = eng::Window::create(wc);
        ASSERT_TRUE(window);
        renderer = std::make_unique<eng::Renderer>(*window, engine);
        engine.addSystem(&tweens);
        engine.addSystem(&ui);
    }
    void TearDown() override {
        engine.removeSystem(&ui);
        engine.removeSystem(&tweens);
        renderer.reset();
    }
    eng::SceneObject& find(const char* name) {
        eng::SceneObject* o = engine.activeScene().find(name);
        EXPECT_TRUE(o) << name;
        return *o;
    }
    // The colour at a render pixel of the last frame.
    SDL_Color pixel(SDL_Surface* s, int x, int y) {
        Uint32 v = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        SDL_Color c;
        SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Renderer> renderer;
    eng::TweenSystem tweens;
    eng::UiSystem ui;
};

TEST_F(UiMenuScreenshotTest, SampleMenuDrawsPanelButtonsBarFieldAndAFadingPanel) {
    engine.scenes().setScene("SampleMenu", "ui/sample_menu.json");
    ASSERT_TRUE(engine.scenes().load("SampleMenu"));
    find("Coins").getComponent<eng::Text>()->text = eng::NumberFormat::thousands(int64_t(50000)) + " Coins";
    auto* email = find("Email").getComponent<eng::InputField>();
    email->focus();
    email->insert("player@example.com");
    // The toast fades out over a second; the picture is taken half way.
    eng::tweens::fade(*find("Toast").getComponent<eng::CanvasGroup>(), 0, 1).ease(eng::Ease::Linear);
    frames(30, 1.0f / 60.0f);
    EXPECT_NEAR(find("Toast").getComponent<eng::CanvasGroup>()->alpha, 0.5f, 0.02f);

    ASSERT_TRUE(renderer->saveScreenshot("ui_sample_menu.png"));
    SDL_Surface* s = window->readPixels();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->w, 1280);
    ASSERT_EQ(s->h, 720);
    // The panel (180..800 x 40..680) sits left of centre; its Play button is green, the disabled one
    // greyed.
    SDL_Color play = pixel(s, 330, 186);
    EXPECT_GT(play.g, 120);
    EXPECT_LT(play.r, 90);
    SDL_Color locked = pixel(s, 330, 358);
    SDL_Color lockedArt{89, 140, 217, 255};
    EXPECT_LT(locked.b, lockedArt.b) << "the disabled tint darkens it";
    // The bar's fill reaches 65 % of its inner width.
    SDL_Color filled = pixel(s, 540, 463);
    SDL_Color empty = pixel(s, 580, 463);
    EXPECT_GT(filled.r, 200);
    EXPECT_GT(filled.g, 160);
    EXPECT_LT(empty.r, 80);
    // The toast is half way between its red and the background.
    SDL_Color toast = pixel(s, 960, 500);
    EXPECT_GT(toast.r, 100);
    EXPECT_LT(toast.r, 190);
    SDL_FreeSurface(s);
}

} // namespace
} // namespace test
