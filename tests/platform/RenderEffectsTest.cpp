// Lines, particles, texts, the screen quake and overlays, and the atlas loader's handling of bad files.
#include "PresentationFixture.h"

#include "platform/assets/AssetPaths.h"
#include "platform/render/Atlas.h"
#include "platform/render/Font.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Gui.h"
#include "platform/render/Screen.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/TypeBuilder.h"

#include <SDL_image.h>

#include <filesystem>
#include <unistd.h>
#include <fstream>

using namespace eng;

namespace test {
namespace {

// Test processes run in parallel: each gets its own folder.
std::string uniqueTempDir(const char* what) {
    // Must be called while a test is running, since current_test_info is null otherwise. The
    // process id separates parallel runs, and the test name separates tests within one process.
    return (std::filesystem::temp_directory_path() /
            (std::string(what) + "-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
        .string();
}

const Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255};

// Looks at colour only and ignores alpha. The area must lie inside a surface with 4 bytes per
// pixel, as nothing is clipped here.
int countNotBlack(SDL_Surface* s, RectI area) {
    int n = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            if (p[0] || p[1] || p[2]) ++n;
        }
    return n;
}

// A camera of size 5 shows 10 units over 720 pixels, so one unit is 72 pixels and the world origin
// sits at (640, 360). In world space the line from -2 to 2 covers x = 496 to 784, even though its
// object stands at x = 1.
TEST_F(RenderTest, LineRendererDrawsItsSegmentsInWorldOrLocalSpace) {
    camera();
    auto& o = object("rope");
    o.transform().setPosition({1, 0, 0});
    auto& line = o.addComponent<LineRenderer>();
    line.positions = {{-2, 0, 0}, {2, 0, 0}};
    line.width = 0.2f;
    line.startColor = line.endColor = Color::red();
    frame();
    EXPECT_EQ(pixel(640 - 100, 360), kRed);
    EXPECT_EQ(pixel(640 + 100, 360), kRed);
    EXPECT_EQ(pixel(640, 360 - 12), kBlack) << "0.2 units = 14 pixels wide";
    // The line now runs from world x = -1 to 3, which is pixel 568 to 856. Pixel 844 is red only
    // in this mode, and 480 lies left of the line's start.
    line.useWorldSpace = false; // now relative to the object at x = 1
    frame();
    EXPECT_EQ(pixel(640 + 144 + 60, 360), kRed);
    EXPECT_EQ(pixel(640 - 100 - 60, 360), kBlack);
    line.setPositionCount(1);
    frame();
    EXPECT_EQ(pixel(640, 360), kBlack) << "one point draws nothing";
}

// Each run has its own engine, so the seed is the only thing that differs between them. Speed
// range and spread angle give the random numbers something to change, and positions are compared
// exactly.
TEST(Particles, AreTheSameForTheSameSeed) {
    auto run = [](uint64_t seed) {
        Engine e(EngineConfig{seed});
        auto& o = e.activeScene().createObject("fx");
        auto& ps = o.addComponent<ParticleSystem>();
        ps.emissionRate = 30;
        ps.bursts = {{0.1f, 5}};
        ps.gravityModifier = 1;
        ps.startSpeed = {1, 3};
        ps.spreadAngle = 45;
        std::vector<Vec2> out;
        // Twenty steps make a third of a second, enough to pass the burst at 0.1 s.
        for (int i = 0; i < 20; ++i) ps.simulate(1.0f / 60);
        for (auto& p : ps.particles()) out.push_back(p.position);
        return out;
    };
    auto a = run(7), b = run(7), c = run(8);
    // Without this, two empty lists would count as equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// A lifetime of 10 s keeps every particle alive for the whole test, so the count shows emission
// alone. Zero speed keeps them at the emitter, where the centre pixel can be checked.
TEST_F(RenderTest, ParticleEmissionRateBurstsAndStop) {
    camera();
    auto& o = object("fx");
    auto& ps = o.addComponent<ParticleSystem>();
    ps.emissionRate = 20;
    ps.startLifetime = {10, 10};
    ps.startSpeed = {0, 0};
    ps.duration = 1;
    ps.bursts = {{0.45f, 7}};
    ps.startSize = {0.5f, 0.5f};
    ps.startColor = ps.endColor = Color::red();
    // Steps of 1/8 s add up exactly.
    frames(3, 0.125f);
    // 20 times 0.375 is 7.5, and only whole particles appear. The remaining half must carry over,
    // because after 0.5 s the rate alone has to account for 10.
    EXPECT_EQ(ps.particleCount(), 7) << "20 per second for 0.375 s";
    frames(1, 0.125f);
    EXPECT_EQ(ps.particleCount(), 10 + 7) << "the burst at 0.45 s";
    // Turning emission off leaves the living particles alone, so the count stays at 17 until
    // stop(true) removes them.
    ps.emitting = false;
    frames(3, 0.125f);
    frame();
    EXPECT_EQ(ps.particleCount(), 17) << "emission off";
    save("particles");
    EXPECT_GT(pixel(640, 360).r, 200) << "particles are drawn at the emitter";
    EXPECT_EQ(pixel(640, 360).g, 0);
    ps.stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());
}

TEST_F(RenderTest, ParticlesFallWithGravityAndDieAfterTheirLifetime) {
    auto& o = object("fx");
    auto& ps = o.addComponent<ParticleSystem>();
    // Ends the emitter's own output, so the three particles from emit are the only ones counted.
    ps.stop();
    ps.startSpeed = {0, 0};
    ps.startLifetime = {0.5f, 0.5f};
    ps.gravityModifier = 1;
    ps.emit(3);
    // 15 frames are 0.25 s, half the lifetime, so the particles are still there to be measured.
    // The 20 frames that follow bring the total to about 0.58 s, past the 0.5 s lifetime.
    frames(15, 1.0f / 60);
    ASSERT_EQ(ps.particleCount(), 3);
    EXPECT_LT(ps.particles()[0].position.y, -0.2f);
    frames(20, 1.0f / 60);
    EXPECT_EQ(ps.particleCount(), 0);
}

// The effect has no steady rate and does not loop, so a single burst of 5 at time 0 is everything
// it makes. After two frames, 0.25 s, the particles are still within their 0.3 s, and after five
// frames, 0.625 s, they are gone.
TEST_F(RenderTest, AOneShotEffectDestroysItselfWhenItsParticlesAreGone) {
    auto& o = object("JumpEffect");
    auto& ps = o.addComponent<ParticleSystem>();
    ps.looping = false;
    ps.duration = 0.1f;
    ps.emissionRate = 0;
    ps.bursts = {{0, 5}};
    ps.startLifetime = {0.3f, 0.3f};
    ps.destroyWhenDone = true;
    // The handle gives null once the object is destroyed, so the end can be tested without
    // touching o or ps, which are dangling references by then.
    Ref<SceneObject> ref(&o);
    frames(2, 0.125f);
    ASSERT_TRUE(ref.get());
    EXPECT_EQ(ps.particleCount(), 5);
    frames(3, 0.125f);
    EXPECT_FALSE(ref.get()) << "destroyed once every particle died";
}

TEST_F(RenderTest, WorldTextIsDrawnWithTheDejaVuFace) {
    // Stops here with the font path when the face cannot be loaded, since the pixel counts below
    // would otherwise fail without a clear reason.
    ASSERT_NE(Font::get(20), nullptr) << Font::kDefaultPath;
    camera();
    auto& o = object("label");
    auto& t = o.addComponent<TextRenderer>();
    t.text = "Hello 123";
    t.characterSize = 0.5f;
    t.color = Color::red();
    frame();
    save("text");
    // The area is 400 by 120 pixels around the screen centre, where the camera sees the origin.
    // The count is kept as a number because the next frame call frees these pixels.
    int lit = countNotBlack(pixels, {440, 300, 400, 120});
    EXPECT_GT(lit, 200);
    EXPECT_EQ(countNotBlack(pixels, {0, 0, 300, 300}), 0) << "nothing outside the text";
    // A second frame reuses the cached glyphs and draws the same.
    SDL_Surface* first = SDL_DuplicateSurface(pixels);
    frame();
    EXPECT_EQ(countNotBlack(pixels, {440, 300, 400, 120}), lit);
    SDL_FreeSurface(first);
}

TEST_F(RenderTest, ScreenQuakeDistortsTheFrameUntilItEndsOrIsStopped) {
    camera();
    // Nine red squares, each 1 unit wide, stand 2 units apart across the screen, so there are
    // edges in many places for a distortion to shift.
    for (int i = -8; i <= 8; i += 2) sprite("s" + std::to_string(i), paintSprite({"rrrr", "rrrr", "rrrr", "rrrr"}, 4), {float(i), 0, 0});
    frame();
    // A copy is needed because each frame call frees the surface that pixels points to.
    SDL_Surface* still = SDL_DuplicateSurface(pixels);
    // Compares whole rows by pitch, so both surfaces must have the same size and format. Even a
    // single differing byte counts as a change.
    auto same = [&](SDL_Surface* a, SDL_Surface* b) {
        return std::memcmp(a->pixels, b->pixels, size_t(a->pitch) * size_t(a->h)) == 0;
    };
    auto& fx = renderer->effects();
    fx.startQuake();
    EXPECT_TRUE(fx.quakeActive());
    // Lets the quake run for a few frames before the picture is compared, so the check does not
    // depend on its very first frame.
    frames(5);
    frame();
    save("quake");
    EXPECT_FALSE(same(still, pixels)) << "the quake moves the picture";
    // The defaults last one second.
    frames(60);
    frame();
    EXPECT_FALSE(fx.quakeActive());
    EXPECT_TRUE(same(still, pixels));
    fx.startQuake(999, 30, 2);
    frames(3);
    fx.stopQuake();
    frame();
    // The picture must return to exactly the undisturbed one in the first frame after the stop,
    // with no remainder of the distortion.
    EXPECT_TRUE(same(still, pixels)) << "stopped early";
    SDL_FreeSurface(still);
}

// The overlay starts as opaque white, which hides the red square completely, and then fades to
// clear over one second.
TEST_F(RenderTest, OverlayCoversTheScreenAndFadesOverTime) {
    camera();
    sprite("s", paintSprite({"rrrr", "rrrr", "rrrr", "rrrr"}, 4), {0, 0, 0});
    auto& fx = renderer->effects();
    fx.setOverlay({1, 1, 1, 1});
    frame();
    EXPECT_EQ(pixel(640, 360), (Rgba{255, 255, 255, 255}));
    fx.fadeOverlay(Color{1, 1, 1, 0}, 1.0f);
    // These 29 frames and the one drawn by frame bring the fade to its middle. Red stays at 255
    // because both layers have it in full, while green drops to about half of 255. One frame
    // changes green by roughly 4, so the tolerance of 6 allows for about one frame of difference.
    frames(29, 1.0f / 60);
    frame(); // half way: white at half alpha over red
    Rgba mid = pixel(640, 360);
    EXPECT_EQ(mid.r, 255);
    EXPECT_NEAR(mid.g, 128, 6);
    // Runs the fade past its full second, so the overlay is clear and fading reports false.
    frames(40, 1.0f / 60);
    frame();
    EXPECT_EQ(pixel(640, 360), kRed);
    EXPECT_FALSE(fx.fading());
}

// The pass with order 2 is added first and must still end up on top, so the order number decides
// and not the order of adding. Pixel (610, 350) lies in both rectangles and shows blue, while
// (670, 410) lies only in the green one.
TEST_F(RenderTest, CanvasPassesDrawOverTheWorldInTheirOrder) {
    camera();
    sprite("s", paintSprite({"rrrr", "rrrr", "rrrr", "rrrr"}, 4), {0, 0, 0});
    renderer->addCanvasPass(2, [](Graphics& g) { g.fillRect({600, 340, 40, 40}, Color::blue()); });
    int id = renderer->addCanvasPass(1, [](Graphics& g) { g.fillRect({600, 340, 80, 80}, {0, 1, 0, 1}); });
    frame();
    EXPECT_EQ(pixel(610, 350), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(670, 410), (Rgba{0, 255, 0, 255}));
    // The red square covers 72 pixels around the centre, about 604 to 676 across and 324 to 396
    // down. Pixel (670, 390) is inside it and outside the blue rectangle, so it turns red once the
    // green pass is gone.
    renderer->removeCanvasPass(id);
    frame();
    EXPECT_EQ(pixel(670, 390), kRed);
}

// --- atlas files ---

class AtlasFiles : public ::testing::Test {
protected:
    std::string dir = uniqueTempDir("atlas-test");
    // Writes a plain red sheet of 8 by 4 pixels. The frame rectangles and the meta size in the
    // tables below are judged against these dimensions.
    void SetUp() override {
        std::filesystem::create_directories(dir);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        IMG_SavePNG(s, (dir + "/sheet.png").c_str());
        SDL_FreeSurface(s);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned. Each call replaces the previous table.
    std::string write(const std::string& text) {
        std::ofstream(dir + "/sheet.json") << text;
        return dir + "/sheet.json";
    }
    // A table that loads without complaint gives an empty string, which then fails the search for
    // a message. Exceptions other than ContentError are not caught and end the test.
    std::string errorOf(const std::string& text) {
        try {
            Atlas::loadFile(write(text), "sheet.json");
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};

// The second frame leaves out pivot and duration so that the defaults can be seen beside the
// values given for the first.
TEST_F(AtlasFiles, ReadsFramesPivotsDurationsAndAnimations) {
    auto atlas = Atlas::loadFile(write(R"({
      "frames": {
        "hero/run/0": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "rotated": false, "pivot": {"x": 0.5, "y": 1}, "duration": 80},
        "hero/run/1": {"frame": {"x": 4, "y": 0, "w": 4, "h": 4}}
      },
      "meta": {"image": "sheet.png", "size": {"w": 8, "h": 4}, "pixelsPerUnit": 16,
               "animations": {"hero/run": {"frames": ["hero/run/0", "hero/run/1"], "fps": 10, "loop": true}}}
    })"),
                                 "sheet.json");
    auto s = atlas->sprite("hero/run/1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rect(), (RectI{4, 0, 4, 4}));
    EXPECT_EQ(atlas->sprite("hero/run/0")->pivot(), (Vec2{0.5f, 1}));
    EXPECT_EQ(s->pivot(), (Vec2{0.5f, 0.5f})) << "centre when not given";
    EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 16);
    EXPECT_EQ(atlas->frameDurationMs("hero/run/0"), 80);
    const Atlas::Animation* a = atlas->animation("hero/run");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->frames.size(), 2u);
    // An fps of 10 gives 1000 / 10 = 100 ms for each frame. It takes precedence over the 80 ms
    // that the first frame states for itself.
    EXPECT_EQ(a->durationsMs, (std::vector<int>{100, 100}));
    // An unknown name gives null and does not throw.
    EXPECT_EQ(atlas->sprite("nope"), nullptr);
}

// Each row breaks a single rule and leaves the rest valid, so the message can be tied to that
// rule. In the row for frame 'a', x = 6 plus a width of 4 reaches 10 on a sheet only 8 wide. A new
// rule in the loader calls for a new row here.
TEST_F(AtlasFiles, MalformedTablesAreRefusedNamingTheFileAndFrame) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"not json", "sheet.json: not valid JSON"},
        {R"({"frames": {}})", "'meta.image'"},
        {R"({"frames": [], "meta": {"image": "sheet.png"}})", "hash layout"},
        {R"({"frames": {}, "meta": {"image": "../../etc/passwd"}})", "relative path"},
        {R"({"frames": {}, "meta": {"image": "missing.png"}})", "missing.png"},
        {R"({"frames": {"a": {"frame": {"x": 6, "y": 0, "w": 4, "h": 4}}}, "meta": {"image": "sheet.png"}})",
         "frame 'a': rectangle 6,0 4x4 lies outside"},
        {R"({"frames": {"b": {"frame": {"x": 0, "y": 0, "w": "4", "h": 4}}}, "meta": {"image": "sheet.png"}})",
         "frame 'b': 'w' must be a number"},
        {R"({"frames": {"c": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "rotated": true}}, "meta": {"image": "sheet.png"}})",
         "frame 'c': rotated frames"},
        {R"({"frames": {"d": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "pivot": {"x": "left"}}}, "meta": {"image": "sheet.png"}})",
         "frame 'd' pivot"},
        {R"({"frames": {"e": {"x": 0}}, "meta": {"image": "sheet.png"}})", "frame 'e': needs a 'frame'"},
        {R"({"frames": {}, "meta": {"image": "sheet.png", "size": {"w": 16, "h": 4}}})", "does not match the image"},
        {R"({"frames": {}, "meta": {"image": "sheet.png", "pixelsPerUnit": 0}})", "pixelsPerUnit"},
        {R"({"frames": {"f": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}}}, "meta": {"image": "sheet.png", "animations": {"walk": {"frames": ["f", "g"]}}}})",
         "animation 'walk': frame \"g\" is not in the atlas"},
    };
    for (const Case& c : cases) {
        std::string err = errorOf(c.json);
        // The message must hold both the file name and the specific complaint. The table text is
        // printed on failure because the rows have no names.
        EXPECT_NE(err.find("sheet.json"), std::string::npos) << c.json << "\n-> " << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.json << "\n-> " << err;
    }
}

TEST_F(AtlasFiles, SpritesByAssetNameLogMissingFramesAndKeepGoing) {
    LogRecorder log;
    // The asset roots are shared settings, not part of the fixture, so the old values are kept and
    // put back at the end. The checks between are all EXPECT, which lets the test go on to that
    // restoring code after a failure.
    std::string oldRoot = AssetPaths::root(), oldGen = AssetPaths::generatedRoot();
    AssetPaths::setRoot(dir);
    // This folder is never created, so the sheet can only come from dir.
    AssetPaths::setGeneratedRoot(dir + "/none");
    write(R"({"frames": {"one": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}}}, "meta": {"image": "sheet.png"}})");
    // Drops atlases loaded earlier, so that the lookups below read the file just written.
    Atlas::clearCache();
    // The part before # names the atlas file and the part after it names the frame. A missing
    // frame or a missing file gives null and a log entry rather than an exception.
    EXPECT_NE(Sprite::loadAsset("sheet#one"), nullptr);
    EXPECT_EQ(Sprite::loadAsset("sheet#two"), nullptr);
    EXPECT_TRUE(log.contains("no frame 'two'"));
    EXPECT_EQ(Sprite::loadAsset("other#one"), nullptr);
    EXPECT_TRUE(log.contains("other.json"));
    // Cached sheets came from a folder that TearDown deletes, so they must not be left for later
    // tests.
    Atlas::clearCache();
    AssetPaths::setRoot(oldRoot);
    AssetPaths::setGeneratedRoot(oldGen);
}

} // namespace
} // namespace test

namespace test {
namespace {

// Draws a box in the GUI pass, over everything.
class GuiBox : public eng::Component {
    ENG_COMPONENT(GuiBox)
public:
    // The text size follows the screen height: 720 / 50 gives 14.4.
    void onGui(eng::Gui& gui) override {
        gui.box({10, 10, 50, 20}, eng::Color::blue());
        gui.label({10, 40, 400, 40}, "8.3 ms (120 fps)", gui.screenHeight() / 50, eng::Color::white());
    }
};
void GuiBox::describe(eng::TypeBuilder<GuiBox>&) {}
ENG_REGISTER_COMPONENT(GuiBox)

TEST_F(RenderTest, TheGuiPassDrawsOverTheWorldAndTheOverlay) {
    camera().backgroundColor = {0, 1, 0, 1};
    renderer->effects().setOverlay({0, 0, 0, 0.5f});
    object("hud").addComponent<GuiBox>();
    frame();
    EXPECT_EQ(pixel(20, 20), (Rgba{0, 0, 255, 255}));
    EXPECT_NEAR(pixel(200, 200).g, 128, 2) << "the world under the half-black overlay";
    EXPECT_GT(countNotBlack(pixels, {10, 40, 200, 20}), 0);
}

TEST_F(RenderTest, ANarrowerScreenShowsLessWorldAtTheSameHeight) {
    // The size is changed before the new renderer is built, so the renderer starts with the 960 by
    // 720 window. The one made by the fixture is replaced by this assignment.
    window->resizeHeadless(960, 720); // 4:3
    renderer = std::make_unique<Renderer>(*window, engine);
    camera();
    sprite("s", paintSprite({"rrrr", "rrrr", "rrrr", "rrrr"}, 4), {2, 0, 0});
    frame();
    EXPECT_EQ(Screen::width(), 960);
    // The height still shows 10 units over 720 pixels, so a unit stays 72 pixels and x = 2 lands
    // 144 pixels right of the new centre at 480. Only the visible width shrinks, from about 17.8
    // to 13.3 units.
    EXPECT_EQ(pixel(480 + 144, 360), kRed);
    EXPECT_NEAR(Camera::main()->aspect(), 4.0f / 3.0f, 1e-5);
}

} // namespace
} // namespace test
