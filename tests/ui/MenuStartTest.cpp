// The in-level menu's start: the banner, the level start about 1.5 s after the scene opened (held
// by a time scale of 0), the controller shown and hidden, the game-over and victory panels after
// their delays, the pause panel and the sound switches.
#include "MenuFixture.h"

#include "core/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace test {

// Publishes each operation under the text name by which the UI's controls call it. These
// definitions sit outside the unnamed namespace because MenuFixture.h declares the class for
// several test files; they must exist exactly once in the linked program.
void InputRouterStandIn::describe(eng::TypeBuilder<InputRouterStandIn>& t) {
    t.call("MoveLeft", &InputRouterStandIn::MoveLeft);
    t.call("MoveRight", &InputRouterStandIn::MoveRight);
    t.call("StopMove", &InputRouterStandIn::StopMove);
    t.call("StopMoveForTouch", &InputRouterStandIn::StopMoveForTouch);
    t.call("MoveUp", &InputRouterStandIn::MoveUp);
    t.call("MoveDown", &InputRouterStandIn::MoveDown);
    t.call("StopLadder", &InputRouterStandIn::StopLadder);
    t.call("Jump", &InputRouterStandIn::Jump);
    t.call("JumpOff", &InputRouterStandIn::JumpOff);
    t.call("AttackButtonDown", &InputRouterStandIn::AttackButtonDown);
    t.call("RangeAttackUp", &InputRouterStandIn::RangeAttackUp);
}
ENG_REGISTER_COMPONENT(InputRouterStandIn)

void StartEar::describe(eng::TypeBuilder<StartEar>&) {}
ENG_REGISTER_COMPONENT(StartEar)
void StartEar::IPlay() { plays.push_back(eng::Time::time()); }

namespace {

TEST_F(MenuTest, TheBannerLeadsAndTheLevelStartsOnceAboutOneAndAHalfSecondsAfterOpening) {
    openLevel();
    EXPECT_EQ(MenuManager::Instance(), menu);
    // Taken before any frame runs, as the zero point for the start time measured below.
    const double opened = eng::Time::time();
    EXPECT_TRUE(shown("StartMenu"));
    EXPECT_FALSE(shown("GUI"));
    EXPECT_FALSE(shown("Controller"));
    EXPECT_FALSE(shown("GamePause"));
    EXPECT_FALSE(shown("LoadingScreen"));
    // activeSelf looks at the object's own switch, while shown() also needs every parent to be
    // active. The pad is therefore on but invisible until its Controller layer opens.
    EXPECT_TRUE(find("ControllerPlatform").activeSelf()) << "the pad is ready under its hidden layer";

    seconds(0.9f);
    EXPECT_TRUE(shown("StartMenu"));
    EXPECT_TRUE(ear->plays.empty());
    seconds(0.2f); // 1.1 s: the banner is gone, the level not yet started
    EXPECT_FALSE(shown("StartMenu"));
    EXPECT_FALSE(shown("GUI"));
    EXPECT_TRUE(ear->plays.empty());
    seconds(0.35f); // 1.45 s
    EXPECT_TRUE(ear->plays.empty()) << "not before 1.5 s";
    EXPECT_FALSE(menu->hasStarted());

    seconds(0.1f);
    ASSERT_EQ(ear->plays.size(), 1u);
    // The start is due one frame after 1.5 s. The tolerance accepts from half a frame before 1.5 s
    // to two and a half frames after it.
    EXPECT_NEAR(ear->plays[0] - opened, 1.5 + kFrame, 1.5 * kFrame);
    EXPECT_TRUE(shown("GUI"));
    EXPECT_TRUE(shown("Controller"));
    EXPECT_TRUE(shown("ControllerPlatform"));
    EXPECT_FALSE(shown("StartMenu"));
    EXPECT_EQ(gm->State, GameState::Playing);

    seconds(5);
    EXPECT_EQ(ear->plays.size(), 1u) << "the level starts once";
}

TEST_F(MenuTest, ATimeScaleOfZeroHoldsTheStart) {
    openLevel();
    // One frame lets the start sequence get going, so the hold below catches it in the middle of a
    // wait.
    frames(1);
    eng::Time::setTimeScale(0);
    seconds(4);
    EXPECT_TRUE(ear->plays.empty());
    EXPECT_TRUE(shown("StartMenu"));
    EXPECT_FALSE(shown("GUI"));

    eng::Time::setTimeScale(1);
    // The frame before the hold counts too: 1 + 84 frames is about 1.42 s, still short of 1.5 s.
    // Twelve more reach about 1.62 s, so the 4 s spent at scale 0 added nothing.
    seconds(1.4f);
    EXPECT_TRUE(ear->plays.empty());
    seconds(0.2f);
    EXPECT_EQ(ear->plays.size(), 1u);
    EXPECT_TRUE(shown("GUI"));
}

TEST_F(MenuTest, APauseOnTheLastFrameBeforeTheStartKeepsTheHudClosedUntilResumed) {
    openLevel();
    seconds(1.5f); // the start's last one-frame wait is running
    ASSERT_TRUE(ear->plays.empty());
    // Pausing here must hold back even the final one-frame wait; otherwise the level would start
    // and open the HUD over the pause panel.
    menu->Pause();
    seconds(1);
    EXPECT_TRUE(ear->plays.empty());
    EXPECT_TRUE(shown("GamePause"));
    EXPECT_FALSE(shown("GUI"));
    // Pause() is a toggle, so this second call resumes, and two frames are enough for the start to
    // finish.
    menu->Pause();
    frames(2);
    EXPECT_EQ(ear->plays.size(), 1u);
    EXPECT_TRUE(shown("GUI"));
    EXPECT_FALSE(shown("GamePause"));
}

TEST_F(MenuTest, TheControllerHidesAndShowsAndAHeldPadButtonIsLetGo) {
    openLevel();
    seconds(2);
    ui.pointerDown(1, centre("Left"));
    // The pad disappears under a finger that is still down. The press has to be ended with
    // StopMove(-1) at that point, or the player would go on walking with no button left to
    // release.
    menu->HideController();
    frames(1);
    EXPECT_FALSE(shown("ControllerPlatform"));
    EXPECT_TRUE(shown("GUI")) << "only the pad hides";
    EXPECT_EQ(router->calls, (std::vector<std::string>{"MoveLeft(true)", "StopMove(-1)"}));
    ui.pointerUp(1, centre("Left"));
    EXPECT_EQ(router->calls.size(), 2u) << "no second release";

    menu->ShowController();
    EXPECT_TRUE(shown("ControllerPlatform"));
    menu->TurnController(false);
    EXPECT_FALSE(shown("ControllerPlatform"));
    // The pad is switched on again first, so the checks after TurnGUI(false) show that hiding the
    // HUD leaves the pad alone.
    menu->TurnController(true);
    menu->TurnGUI(false);
    EXPECT_TRUE(shown("ControllerPlatform"));
    EXPECT_FALSE(shown("GUI"));
}

TEST_F(MenuTest, TheFloatingTextCanvasIsTheLevelUiCanvas) {
    openLevel();
    EXPECT_EQ(menu->FloatingTextCanvas(), levelUi);
}

// One case of a level's end. The member pointer selects the menu's panel slot that the test fills,
// and victory selects the call that should open it, so both endings share one test body.
struct PanelCase {
    const char* name;
    bool victory; // Gamefinish, else GameOver
    eng::Ref<eng::SceneObject> MenuManager::*panel;
    float delay;
};
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class MenuPanel : public MenuTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(MenuPanel, TheControlsAndHudCloseAtOnceAndThePanelOpensAfterItsDelay) {
    const PanelCase& c = GetParam();
    openLevel();
    // The level must be running first: before the start the controls and HUD are hidden anyway,
    // and the checks that they close would prove nothing.
    seconds(2);
    eng::SceneObject& panel = object("Panel", levelUi);
    panel.addComponent<eng::RectTransform>();
    panel.setActive(false);
    // The test's own inactive object takes the slot, so it can become active only if the menu
    // opens it.
    menu->*c.panel = &panel;

    if (c.victory) menu->Gamefinish();
    else menu->GameOver();
    EXPECT_FALSE(shown("Controller"));
    EXPECT_FALSE(shown("GUI"));
    // Looks 0.1 s either side of the delay: at 0.9 s and 1.1 s for game over, at 1.9 s and 2.1 s
    // for victory.
    seconds(c.delay - 0.1f);
    EXPECT_FALSE(panel.activeSelf());
    seconds(0.2f);
    EXPECT_TRUE(panel.activeSelf());
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Menu, MenuPanel, ::testing::Values(
    PanelCase{"GameOverAfterOneSecond", false, &MenuManager::Gameover, 1},
    PanelCase{"VictoryAfterTwoSeconds", true, &MenuManager::GameFinish, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ContinuingBringsBackTheHudAndTheControlsAndTheGameOverPanelStaysShut) {
    openLevel();
    eng::SceneObject& panel = object("Panel", levelUi);
    panel.setActive(false);
    menu->Gameover = &panel;
    seconds(2);
    menu->GameOver();
    // Halfway through the game-over panel's one-second delay, so its opening is still pending when
    // play continues.
    seconds(0.5f);
    menu->Continues();
    EXPECT_TRUE(shown("GUI"));
    EXPECT_TRUE(shown("Controller"));
    EXPECT_FALSE(shown("StartMenu"));
    // Now 1.5 s after GameOver(), well past the moment the panel would have opened.
    seconds(1);
    EXPECT_FALSE(panel.activeSelf()) << "the panel that was on its way must not open over the HUD";
}

TEST_F(MenuTest, PausingTwiceReturnsToPlayingWithTheHud) {
    openLevel();
    seconds(2);
    menu->Pause();
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_EQ(gm->State, GameState::Pause);
    EXPECT_TRUE(shown("GamePause"));
    EXPECT_FALSE(shown("GUI"));
    // Frames keep running with the scaled clock at 0, so the resume button is tried in a level
    // that has stood still for a while.
    seconds(1);
    // The pause panel's resume button works while time stands still.
    ui.pointerDown(3, centre("Resume"));
    // No frame runs between the release and the checks: the button's call has to take effect
    // within pointerUp itself.
    ui.pointerUp(3, centre("Resume"));
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_EQ(gm->State, GameState::Playing);
    EXPECT_FALSE(shown("GamePause"));
    EXPECT_TRUE(shown("GUI"));

    // The HUD's pause button.
    ui.pointerDown(4, centre("PauseButton"));
    ui.pointerUp(4, centre("PauseButton"));
    EXPECT_EQ(eng::Time::timeScale(), 0);
    menu->Pause();
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(MenuTest, ALevelThatIsNotRunningDoesNotPause) {
    openLevel();
    seconds(2);
    for (GameState s : {GameState::GameOver, GameState::Success}) {
        // The state is set directly, without playing through a death or a victory. Pause() must
        // then do nothing at all: time, panel and state stay as they were.
        gm->State = s;
        menu->Pause();
        EXPECT_EQ(eng::Time::timeScale(), 1);
        EXPECT_FALSE(shown("GamePause"));
        EXPECT_EQ(gm->State, s) << "a dead or finished level is not brought back by resuming";
    }
}

TEST_F(MenuTest, LeavingTheLevelLeavesTimeRunning) {
    openLevel();
    seconds(2);
    menu->Pause();
    // Destroys the menu while it holds the time scale at 0. Its going away must set the scale back
    // to 1, since nobody is left to resume.
    engine.destroy(*levelUi);
    frames(1);
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

// Adds an audio system and a SoundManager to the menu tests. The manager is created before the
// level's UI, and one frame then runs so that the menu has applied the switches before a test
// looks.
class MenuSoundTest : public MenuTest {
protected:
    eng::Audio audio{true, engine};
    SoundManager* sm = nullptr;
    void SetUp() override {
        sm = &object("SoundManager").addComponent<SoundManager>();
        // Differs from the sound volume of 1, so a mix-up of the two volumes would show.
        sm->musicsGameVolume = 0.4f;
        openLevel();
        frames(1);
    }
    eng::Color tintOf(const char* name) { return find(name).getComponent<eng::Image>()->color; }
};

TEST_F(MenuSoundTest, TheSwitchesMuteAndTintAndTheirStateHoldsEveryFrame) {
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1);
    EXPECT_EQ(tintOf("Music"), menu->colorOn);

    menu->TurnMusic();
    EXPECT_FALSE(GlobalValue::isMusic);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0);
    // The off tint is compared with a literal blue here, and with the menu's own colorOff for the
    // sound switch below.
    EXPECT_EQ(tintOf("Music"), (eng::Color{0, 0, 1, 1}));
    menu->TurnSound();
    EXPECT_FALSE(GlobalValue::isSound);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0);
    EXPECT_EQ(tintOf("Sound"), menu->colorOff);
    frames(3);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0) << "the sound manager's own music start does not undo it";

    // Switched elsewhere (the home scene's settings): the menu follows on the next frame.
    GlobalValue::isMusic = GlobalValue::isSound = true;
    // Only the global flags were changed and no menu method was called, so the menu must read them
    // again each frame to restore volumes and tints.
    frames(1);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 1);
    EXPECT_EQ(tintOf("Music"), menu->colorOn);
    EXPECT_EQ(tintOf("Sound"), menu->colorOn);
}

// Built on MenuTest because MenuSoundTest would add a manager. The fixture's constructor sets
// isMusic to true, so the check shows that TurnMusic() left the flag alone.
TEST_F(MenuTest, WithoutASoundManagerTheMusicSwitchStaysAsItIs) {
    openLevel();
    menu->TurnMusic();
    EXPECT_TRUE(GlobalValue::isMusic);
}

} // namespace
} // namespace test
