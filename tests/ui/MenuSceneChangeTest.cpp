// Scene changes from the in-level menu: the level's name on the banner, the next level (the
// tutorial, past the last level, a level that does not exist), home, restart and exit, with the
// loading panel and its progress bar.
#include "MenuFixture.h"

#include "core/GameMode.h"
#include "platform/assets/AssetPaths.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace test {
namespace {

// Runs the menu in real scene loads. The asset root points at a temporary folder holding a copy of
// the LevelUI template and four tiny scenes, of which only "Level 2" and "Tutorial" contain a
// menu. Tests enter through open() rather than the base class's openLevel(), so gm, ear and router
// stay null here.
class MenuSceneTest : public MenuTest {
protected:
    TempDir dir;
    // Read while the fixture is constructed, before SetUp moves the root, so that TearDown can put
    // it back.
    std::string previousRoot = eng::AssetPaths::root();

    void SetUp() override {
        // The template has to be found and read before setRoot, because afterwards the same
        // relative path leads into the temporary folder.
        auto path = eng::AssetPaths::resolve("templates/LevelUI.json");
        ASSERT_TRUE(path);
        auto text = eng::AssetPaths::readText(*path);
        ASSERT_TRUE(text);
        eng::AssetPaths::setRoot(dir.str());
        dir.write("templates/LevelUI.json", *text);
        const char* level = R"({"name": "GameManager", "components": [{"type": "GameManager"}]},
                               {"template": "templates/LevelUI.json", "name": "LevelUI"})";
        scene("Level 2", level);
        scene("Tutorial", level);
        scene("Level 3", R"({"name": "Ground"})");
        scene("MainMenu", R"({"name": "Home"})");
    }
    void TearDown() override { eng::AssetPaths::setRoot(previousRoot); }

    // Writes a scene file and registers it under its name. The objects are pasted between the
    // brackets of a JSON array, so several must be separated by commas and carry no brackets of
    // their own.
    void scene(const std::string& name, const std::string& objects) {
        const std::string file = "scenes/" + name + ".json";
        dir.write(file, R"({"objects": [)" + objects + "]}");
        engine.scenes().setScene(name, file);
    }
    void open(const char* name) {
        ASSERT_TRUE(engine.scenes().load(name));
        // The scene load creates the menu, so it is fetched through Instance(); levelUi must be
        // set as well, since find(), shown() and centre() search below it.
        menu = MenuManager::Instance();
        ASSERT_TRUE(menu);
        levelUi = &menu->gameObject();
        // Long enough for the banner and the level start, about 1.5 s, to be over before a test
        // acts.
        seconds(2);
    }
    // Frames until the scene changes (at most a second); the scene then active.
    std::string afterLoading() {
        // If the name never changes, all 60 frames run and the old name comes back. The
        // missing-level test relies on that, and so does a restart, which loads a scene of the
        // same name.
        const std::string before = engine.scenes().activeName();
        for (int i = 0; i < 60 && engine.scenes().activeName() == before; ++i) frames(1);
        return engine.scenes().activeName();
    }
};

// Loads the scene directly instead of through open(), so the text is checked before any further
// frame has run.
TEST_F(MenuSceneTest, TheBannerNamesTheLevelScene) {
    ASSERT_TRUE(engine.scenes().load("Level 2"));
    menu = MenuManager::Instance();
    ASSERT_TRUE(menu && menu->levelName);
    EXPECT_EQ(menu->levelName->text, "Level 2");
}

struct NextCase {
    const char* name;
    const char* from;
    int levelPlaying;
    int totalLevel; // of the kept GameMode; 0 for none
    const char* expectScene;
    int expectLevelPlaying;
    bool expectError;
};
// googletest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }

class NextLevel : public MenuSceneTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevel, GoesWhereTheLevelNumberLeads) {
    const NextCase& c = GetParam();
    LogRecorder log;
    // The GameMode is created before the level is loaded and has to outlive that load for its
    // level count to matter to NextLevel().
    if (c.totalLevel) {
        auto& mode = object("GameMode").addComponent<GameMode>();
        mode.totalLevel = c.totalLevel;
    }
    open(c.from);
    // Set after opening, so NextLevel() starts from the case's own number.
    GlobalValue::levelPlaying = c.levelPlaying;
    menu->NextLevel();
    EXPECT_EQ(afterLoading(), c.expectScene);
    EXPECT_EQ(GlobalValue::levelPlaying, c.expectLevelPlaying);
    EXPECT_EQ(log.contains("Exceed the levels, go to HOME SCENE!"), c.expectError);
}

// With a count of 18, going on from 18 gives 19, which is past the end: the menu logs the error
// and goes home, and the number stays at 19. The tutorial goes home without counting, so 5 stays
// 5.
INSTANTIATE_TEST_SUITE_P(Menu, NextLevel, ::testing::Values(
    NextCase{"ToTheNextNumber", "Level 2", 2, 0, "Level 3", 3, false},
    NextCase{"TheTutorialGoesHomeKeepingTheNumber", "Tutorial", 5, 0, "MainMenu", 5, false},
    NextCase{"PastTheLastLevelGoesHome", "Level 2", 18, 18, "MainMenu", 19, true},
    NextCase{"WithinTheLevelCount", "Level 2", 2, 18, "Level 3", 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuSceneTest, ALevelThatDoesNotExistKeepsTheLevelAndItsNumber) {
    LogRecorder log;
    open("Level 2");
    GlobalValue::levelPlaying = 9;
    // The number would go from 9 to 10, but no "Level 10" scene is registered. The log names the
    // level that was tried, and the number must be 9 again so that a later attempt does not skip
    // one.
    menu->GoNextLevel();
    EXPECT_EQ(afterLoading(), "Level 2");
    EXPECT_EQ(GlobalValue::levelPlaying, 9);
    EXPECT_FALSE(shown("LoadingScreen")) << "no loading bar stuck over the level";
    EXPECT_TRUE(log.contains("Level 10"));
}

TEST_F(MenuSceneTest, HomeFromThePausePanelShowsTheLoadingBarAndUnfreezesTime) {
    open("Level 2");
    menu->Pause();
    ASSERT_EQ(eng::Time::timeScale(), 0);
    menu->HomeScene();
    // Checked before any frame runs: leaving through the menu must lift the pause itself, or the
    // next scene would open frozen.
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_TRUE(shown("LoadingScreen"));
    menu->RestartGame(); // a second tap while loading changes nothing
    ASSERT_TRUE(menu->loading());
    menu->loading()->allowActivation = false; // the ready scene waits, so the full bar can be seen
    std::vector<float> values;
    // Samples the bar once per frame and checks the text against the same value, so the two cannot
    // drift apart. The samples must never fall and must end at 1 while activation is held back.
    for (int i = 0; i < 6; ++i) {
        frames(1);
        values.push_back(menu->slider->value);
        EXPECT_EQ(menu->progressText->text, eng::NumberFormat::general(values.back() * 100) + "%");
    }
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GT(values[1], 0) << "the bar moves while the scene loads";
    EXPECT_FLOAT_EQ(values.back(), 1) << "a scene ready to open shows a full bar";
    EXPECT_EQ(menu->progressText->text, "100%");
    EXPECT_EQ(engine.scenes().activeName(), "Level 2");
    menu->loading()->allowActivation = true;
    frames(2);
    EXPECT_EQ(engine.scenes().activeName(), "MainMenu");
}

TEST_F(MenuSceneTest, RestartReloadsTheLevelAndExitGoesHomeAtOnce) {
    open("Level 2");
    // The scene name is the same before and after a restart, so only a different menu instance
    // shows that the reload happened. The old pointer is just compared, never followed, as its
    // object may be gone.
    MenuManager* first = menu;
    menu->RestartGame();
    afterLoading();
    for (int i = 0; i < 60 && MenuManager::Instance() == first; ++i) frames(1);
    ASSERT_NE(MenuManager::Instance(), nullptr);
    EXPECT_NE(MenuManager::Instance(), first);
    EXPECT_EQ(engine.scenes().activeName(), "Level 2");

    // Outside a frame the scene manager changes scenes at once: no loading panel in between.
    MenuManager::Instance()->ExitGame();
    EXPECT_EQ(engine.scenes().activeName(), "MainMenu");
}

} // namespace
} // namespace test
