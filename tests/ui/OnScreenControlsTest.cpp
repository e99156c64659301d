// The on-screen controls of the level's UI call the input router's operations on press and on
// release, and several fingers work at once.
#include "MenuFixture.h"

#include "platform/ui/CanvasGroup.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using Calls = std::vector<std::string>;

class OnScreenControlsTest : public MenuTest {
protected:
    void SetUp() override {
        openLevel();
        seconds(2); // the level has started: the controls are shown
        ASSERT_TRUE(shown("Controller"));
    }
};

struct ControlCase {
    const char* button;
    Calls onPress;
    Calls onRelease;
};
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.button; }

class ControlBinding : public OnScreenControlsTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlBinding, PressAndReleaseCallTheRoutersOperations) {
    const ControlCase& c = GetParam();
    const eng::Vec2 at = centre(c.button);
    ui.pointerDown(1, at);
    EXPECT_EQ(router->calls, c.onPress);
    frames(10); // held: nothing more from the button itself (the router re-applies held directions)
    EXPECT_EQ(router->calls, c.onPress);
    ui.pointerUp(1, at);
    Calls all = c.onPress;
    all.insert(all.end(), c.onRelease.begin(), c.onRelease.end());
    EXPECT_EQ(router->calls, all);
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlBinding, ::testing::Values(
    ControlCase{"Left", {"MoveLeft(true)"}, {"StopMove(-1)"}},
    ControlCase{"Right", {"MoveRight(true)"}, {"StopMove(1)"}},
    ControlCase{"Up", {"MoveUp"}, {"StopLadder"}},
    ControlCase{"Down", {"MoveDown"}, {"StopMove(0)"}},
    ControlCase{"Jump", {"Jump"}, {"JumpOff"}},
    ControlCase{"Action", {"AttackButtonDown"}, {"RangeAttackUp"}}),
    [](const auto& info) { return std::string(info.param.button); });

TEST_F(OnScreenControlsTest, TheControlsAreWhereThumbsAre) {
    // Bottom-left quarter for the pad, bottom-right for jump and action, clear of each other.
    for (const char* b : {"Left", "Right", "Up", "Down"}) {
        EXPECT_LT(centre(b).x, 640 * 0.6f) << b;
        EXPECT_GT(centre(b).y, 360) << b;
    }
    for (const char* b : {"Jump", "Action"}) {
        EXPECT_GT(centre(b).x, 640 * 1.4f) << b;
        EXPECT_GT(centre(b).y, 360) << b;
    }
    EXPECT_LT(centre("Left").x, centre("Right").x);
    EXPECT_LT(centre("Up").y, centre("Down").y);
    // Each button takes a touch at its own centre.
    for (const char* b : {"Left", "Right", "Up", "Down", "Jump", "Action"})
        EXPECT_EQ(ui.hitTest(centre(b)).object, &find(b)) << b;
}

TEST_F(OnScreenControlsTest, JumpTappedTwiceWhileThePadIsHeld) {
    ui.pointerDown(1, centre("Right"));
    frames(3);
    for (int i = 0; i < 2; ++i) {
        ui.pointerDown(2, centre("Jump"));
        frames(2);
        ui.pointerUp(2, centre("Jump"));
        frames(2);
    }
    EXPECT_EQ(router->calls, (Calls{"MoveRight(true)", "Jump", "JumpOff", "Jump", "JumpOff"})) << "right stays held";
    ui.pointerUp(1, centre("Right"));
    EXPECT_EQ(router->calls.back(), "StopMove(1)");
}

TEST_F(OnScreenControlsTest, ThePadLetGoWhileJumpIsStillHeld) {
    ui.pointerDown(1, centre("Left"));
    ui.pointerDown(2, centre("Jump"));
    ui.pointerDown(3, centre("Action"));
    ui.pointerUp(1, centre("Left"));
    EXPECT_EQ(router->calls, (Calls{"MoveLeft(true)", "Jump", "AttackButtonDown", "StopMove(-1)"}));
    ui.pointerUp(3, centre("Action"));
    ui.pointerUp(2, centre("Jump"));
    EXPECT_EQ(router->calls, (Calls{"MoveLeft(true)", "Jump", "AttackButtonDown", "StopMove(-1)", "RangeAttackUp", "JumpOff"}));
}

TEST_F(OnScreenControlsTest, AFingerSlidOffTheButtonStillReleasesIt) {
    ui.pointerDown(1, centre("Left"));
    ui.pointerMove(1, {640, 100});
    ui.pointerUp(1, {640, 100});
    EXPECT_EQ(router->calls, (Calls{"MoveLeft(true)", "StopMove(-1)"})) << "the player must not keep walking";
}

TEST_F(OnScreenControlsTest, TheLevelsRouterTakesEveryMovementAndJumpBinding) {
    // Without the stand-in, only the router the template carries hears the calls.
    engine.destroy(*router);
    frames(1);
    LogRecorder log;
    for (const char* b : {"Left", "Right", "Up", "Down", "Jump"}) {
        ui.pointerDown(1, centre(b));
        frames(1);
        ui.pointerUp(1, centre(b));
        frames(1);
    }
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
}

TEST_F(OnScreenControlsTest, ThePadIsHalfSeeThroughAndTheEmptyScreenTakesNoTouches) {
    EXPECT_FLOAT_EQ(find("DirectionPad").getComponent<eng::CanvasGroup>()->alpha, 0.5f);
    // The level's world around the controls takes no touches from the UI's empty parts.
    EXPECT_EQ(ui.hitTest({640, 400}).object, nullptr);
}

} // namespace
} // namespace test
