// The program's scene flow: the logo and splash scenes leading on after their delay, GameMode kept
// across loads (once), its first-frame settings and frame-time text, the scene-bound objects that
// HandleScenes switches, and the level-map helper.
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "core/FrameTimeReadout.h"
#include "core/GameMode.h"
#include "core/HandleScenes.h"
#include "core/ILevelMap.h"
#include "core/LoadScene.h"
#include "core/SoundManager.h"
#include "core/_LevelManager.h"
#include "platform/assets/AssetPaths.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/window/Window.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeBuilder.h"

namespace test {

// A level map's marker, as the level-map scenes carry it.
class StandInLevelMap : public eng::Component, public ILevelMap {
    ENG_COMPONENT(StandInLevelMap)
};
// Has no fields to read from a scene file, so there is nothing to describe.
void StandInLevelMap::describe(eng::TypeBuilder<StandInLevelMap>&) {}
// Registering the type lets the scene and template files below name it in their "type" entry.
ENG_REGISTER_COMPONENT(StandInLevelMap)

namespace {

// Runs on small scene files written to a temporary folder, so the tests decide what each scene
// contains.
class SceneFlowTest : public EngineTest {
protected:
    TempDir dir;
    // Initialized before SetUp() runs, so it holds the root from before the switch. The root is
    // shared by the whole program and must be put back for other tests.
    std::string previousRoot = eng::AssetPaths::root();

    void SetUp() override {
        eng::AssetPaths::setRoot(dir.str());
        // This LoadScene names no scene, so it falls back to its default, which the delay table
        // expects to be MainMenu.
        scene("Logo", R"({"name": "GameMode", "components": [{"type": "GameMode", "setFPS": 30, "totalLevel": 12}]},
                         {"name": "Start", "components": [{"type": "LoadScene"}]})");
        scene("Splash", R"({"name": "Start", "components": [{"type": "FlashScene", "sceneLoad": "Level 1"}]})");
        scene("MainMenu", R"({"name": "Home"})");
        scene("Level 1", R"({"name": "Ground"})");
        // "Nowhere" is never registered with setScene(), so this load has to fail.
        scene("Broken", R"({"name": "Start", "components": [{"type": "LoadScene", "loadSceneName": "Nowhere"}]})");
    }
    void TearDown() override { eng::AssetPaths::setRoot(previousRoot); }

    // Takes the scene's objects as comma-separated JSON without the enclosing brackets. The file
    // is registered by its path relative to the asset root.
    void scene(const std::string& name, const std::string& objects) {
        const std::string file = "scenes/" + name + ".json";
        dir.write(file, R"({"objects": [)" + objects + "]}");
        engine.scenes().setScene(name, file);
    }
    // The added half rounds to the nearest frame; without it a product such as 53.99 would be cut
    // to 53 instead of giving the 54 frames of 0.9 seconds.
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }
    std::string active() { return engine.scenes().activeName(); }
};

struct DelayCase {
    const char* name;
    const char* first;
    float stillThere; // seconds after which the first scene is still active
    float loaded;     // seconds after which the next one is
    const char* next;
};

class SceneDelay : public SceneFlowTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(SceneDelay, TheNextSceneLoadsAfterTheDelay) {
    const DelayCase& c = GetParam();
    ASSERT_TRUE(engine.scenes().load(c.first));
    seconds(c.stillThere);
    EXPECT_EQ(active(), c.first);
    // Runs only the time still left: the logo row has done 54 frames and adds 18, so the
    // one-second delay lies between the two checks.
    seconds(c.loaded - c.stillThere);
    EXPECT_EQ(active(), c.next);
}

// The last row has the same scene before and after: three seconds on, the failed load must have
// left it active.
INSTANTIATE_TEST_SUITE_P(SceneFlow, SceneDelay, ::testing::Values(
    DelayCase{"LogoGoesHomeAfterOneSecond", "Logo", 0.9f, 1.2f, "MainMenu"},
    DelayCase{"SplashGoesOnAfterTwoSeconds", "Splash", 1.9f, 2.2f, "Level 1"},
    DelayCase{"AnUnknownSceneKeepsTheScene", "Broken", 0.5f, 3, "Broken"}
), [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFlowTest, GameModeSurvivesSceneLoadsAndStaysOne) {
    ASSERT_TRUE(engine.scenes().load("Logo"));
    // Kept to compare addresses later; an equal pointer shows that the same object survived, not
    // that a new one took its place.
    GameMode* mode = GameMode::Instance();
    ASSERT_TRUE(mode);
    seconds(1.5f);
    ASSERT_EQ(active(), "MainMenu");
    EXPECT_EQ(GameMode::Instance(), mode);
    EXPECT_EQ(&mode->gameObject().scene(), &engine.persistentScene());
    EXPECT_EQ(mode->totalLevel, 12);

    engine.scenes().load("Level 1");
    frames(1);
    // The logo scene's file brings a second GameMode. The frames that follow let it go, and the
    // first one must remain the instance.
    engine.scenes().load("Logo"); // the first scene once more
    frames(2);
    EXPECT_EQ(GameMode::Instance(), mode);
    EXPECT_EQ(engine.findObjectsOfType<GameMode>().size(), 1u);
}

TEST_F(SceneFlowTest, GameModeSetsTheFrameRateAndAsksForFullScreenAtTheRenderingHeight) {
    // At a rendering height of 720 the width keeps the screen's shape: 2400 * 720 / 1080 = 1600.
    eng::Screen::setSize(2400, 1080); // a wide phone
    ASSERT_TRUE(engine.scenes().load("Logo"));
    frames(1);
    GameMode& mode = *GameMode::Instance();
    EXPECT_EQ(eng::Time::targetFrameRate(), 30);
    EXPECT_EQ(mode.requestedHeight, 720);
    EXPECT_EQ(mode.requestedWidth, 1600);
    // The screen size is shared between tests, so it is set back.
    eng::Screen::setSize(1280, 720);
}

TEST_F(SceneFlowTest, GameModeShowsTheFrameTimeInTheGuiPassWhileShowInfor) {
    eng::WindowConfig config;
    config.headless = true;
    auto window = eng::Window::create(config);
    ASSERT_TRUE(window);
    // The frame time is measured in the GUI pass, which needs a renderer attached to the engine; a
    // headless window is enough for that.
    eng::Renderer renderer(*window, engine);
    ASSERT_TRUE(engine.scenes().load("Logo"));
    frames(1);
    GameMode& mode = *GameMode::Instance();
    // The smoothed value starts at 0 and moves a tenth of the way to the real frame time on each
    // frame, so the first frame gives kFrame * 0.1.
    EXPECT_FLOAT_EQ(mode.deltaTime, kFrame * 0.1f);
    // Each frame leaves nine tenths of the gap, so after 200 more the rest is far below the
    // tolerance.
    frames(200);
    EXPECT_NEAR(mode.deltaTime, kFrame, 1e-5f);
    mode.showInfor = false;
    // Set to 0 so that any measurement during the next five frames would show.
    mode.deltaTime = 0;
    frames(5);
    EXPECT_EQ(mode.deltaTime, 0) << "nothing is drawn or measured while hidden";
}

TEST(FrameTimeReadout, TextOfTheSmoothedFrameTime) {
    // 1/60 of a second is 16.67 ms, shown with one decimal as 16.7.
    EXPECT_EQ(frame_time_readout::text(1.0f / 60), "16.7 ms (60 fps)");
    EXPECT_EQ(frame_time_readout::text(0.05f), "50.0 ms (20 fps)");
    // A frame time of zero, as before the first measurement, must give 0 fps and not a division by
    // zero.
    EXPECT_EQ(frame_time_readout::text(0), "0.0 ms (0 fps)");
    EXPECT_EQ(frame_time_readout::resolutionText(1280, 720), "1280x720");
    float smoothed = 0;
    for (int i = 0; i < 200; ++i) smoothed = frame_time_readout::smooth(smoothed, 0.02f);
    EXPECT_NEAR(smoothed, 0.02f, 1e-5f);
    EXPECT_FLOAT_EQ(frame_time_readout::smooth(0, 0.02f), 0.002f);
}

TEST_F(SceneFlowTest, HandleScenesShowsItsObjectsOnlyInItsScene) {
    ASSERT_TRUE(engine.scenes().load("MainMenu"));
    // The return type is spelled out because a lambda would otherwise return the object by value
    // instead of a reference to it.
    auto keep = [&](const char* name) -> eng::SceneObject& {
        eng::SceneObject& o = object(name);
        engine.keepAcrossLoads(o);
        return o;
    };
    eng::SceneObject& camera = keep("Camera");
    auto& cam = camera.addComponent<eng::Camera>();
    eng::SceneObject& sound = keep("Sound");
    auto& sm = sound.addComponent<SoundManager>();
    eng::SceneObject& menu = keep("Menu");
    eng::SceneObject& ui = keep("UIEvent");
    eng::SceneObject& handler = keep("Handler");
    // The handler's fields are filled in before the first frame, when it first compares the active
    // scene with sceneName.
    auto& h = handler.addComponent<HandleScenes>();
    h.sceneName = "MainMenu";
    h.main = &cam;
    h.sound = &sm;
    h.menu = &menu;
    h.UIEvent = &ui;

    // Reads the four switched objects in a fixed order. For the camera and the sound the handler
    // holds components, but it is their whole objects that are switched.
    auto shown = [&] {
        return std::vector<bool>{camera.activeSelf(), sound.activeSelf(), menu.activeSelf(), ui.activeSelf()};
    };
    frames(1);
    EXPECT_EQ(shown(), std::vector<bool>(4, true));
    engine.scenes().load("Level 1");
    frames(2);
    EXPECT_EQ(shown(), std::vector<bool>(4, false));
    // The handler must not switch itself off along with the others, as it has to bring them back
    // when MainMenu is loaded again.
    EXPECT_TRUE(handler.activeSelf());
    engine.scenes().load("MainMenu");
    frames(2);
    EXPECT_EQ(shown(), std::vector<bool>(4, true));
}

TEST_F(SceneFlowTest, TheLevelMapHelperPlacesTheTestMapUnlessTheSceneHasOne) {
    // The template's own position is (5, 5, 0), so finding the map at the origin shows that the
    // helper placed it.
    dir.write("templates/Map.json", R"({"name": "Map", "position": [5, 5, 0], "components": [{"type": "StandInLevelMap"}]})");
    scene("Try", R"({"name": "Helper", "components": [{"type": "_LevelManager", "testLevelMap": "templates/Map.json"}]})");
    scene("HasMap", R"({"name": "Helper", "components": [{"type": "_LevelManager", "testLevelMap": "templates/Map.json"}]},
                       {"name": "Own map", "components": [{"type": "StandInLevelMap"}]})");

    ASSERT_TRUE(engine.scenes().load("Try"));
    // No frame is run first: the map is already there when load() returns.
    auto maps = engine.findObjectsOfType<StandInLevelMap>();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->transform().position(), (eng::Vec3{0, 0, 0}));
    EXPECT_TRUE(_LevelManager::Instance());

    // Created after the first load, so it records only what the scene with its own map reports.
    LogRecorder log;
    ASSERT_TRUE(engine.scenes().load("HasMap"));
    EXPECT_TRUE(log.contains("Notice: There are a Level on this scene!"));
    EXPECT_EQ(engine.findObjectsOfType<StandInLevelMap>().size(), 1u);
}

} // namespace
} // namespace test
