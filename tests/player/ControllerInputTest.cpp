// The input router: held directions, switching sides, the keyboard mapping and keys left at none.
#include "PlayerFixture.h"

#include "platform/scene/TemplateLibrary.h"

namespace test {
namespace {

class ControllerInputTest : public PlayerTest {};

// StopMove takes the direction being released: -1 for left, 1 for right. The position is sampled
// again after each frame, so a single frame without movement fails the loop.
TEST_F(ControllerInputTest, AHeldDirectionMovesEveryFrameUntilReleased) {
    startLevel();
    router->MoveLeft(true);
    frames(1); // the player's update ran before the router's in this frame
    float x = feet().x;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_EQ(player->input.x, -1) << "frame " << i;
        EXPECT_LT(feet().x, x) << "frame " << i;
        x = feet().x;
    }
    EXPECT_FALSE(player->isFacingRight());
    router->StopMove(-1);
    EXPECT_FALSE(router->isMoveLeft);
    // One second is ten times the 0.1 s ground smoothing time, so the remaining speed has died
    // away before it is compared with zero.
    frames(60);
    EXPECT_EQ(player->input.x, 0);
    EXPECT_NEAR(player->velocity.x, 0, 1e-3f);
    const float stopped = feet().x;
    frames(10);
    EXPECT_NEAR(feet().x, stopped, 1e-4f);
}

TEST_F(ControllerInputTest, RightPressedWhileLeftIsHeldSwitches) {
    startLevel();
    router->MoveLeft(true);
    frames(20);
    router->MoveRight(true);
    EXPECT_TRUE(router->isMoveRight);
    EXPECT_FALSE(router->isMoveLeft);
    frames(30);
    EXPECT_GT(player->velocity.x, 2.5f);
    EXPECT_TRUE(player->isFacingRight());
    // A late release of the left button does not end the held right one.
    router->StopMove(-1);
    frames(10);
    EXPECT_TRUE(router->isMoveRight);
    EXPECT_GT(player->velocity.x, 2.5f);
}

TEST_F(ControllerInputTest, KeyboardArrowsMoveAndStop) {
    startLevel();
    press("left");
    frames(20);
    EXPECT_TRUE(router->isMoveLeft);
    EXPECT_LT(player->velocity.x, -2.5f);
    press("right"); // left still held: right takes over
    frames(20);
    EXPECT_TRUE(router->isMoveRight);
    EXPECT_GT(player->velocity.x, 2.5f);
    release("right");
    frames(1);
    EXPECT_FALSE(router->isMoveRight);
    EXPECT_EQ(player->input.x, 0);
}

// Both events are queued before the single tick, so the release must cut the jump in the frame
// that starts it. With default parameters the speed is then about 8.66 instead of the full 15.
TEST_F(ControllerInputTest, JumpDownAndUpInOneFrameIsATap) {
    startLevel();
    press("space");
    release("space");
    frames(1);
    EXPECT_NEAR(player->velocity.y, player->minJumpVelocity, 1e-4f) << "pressed, then cut in the same frame";
}

TEST_F(ControllerInputTest, KeysLeftAtNoneNeverFire) {
    startLevel();
    // The bindings can only be replaced after startLevel(), because buildLevel() creates the
    // keyboard component.
    keys->Jump = KeyBinding("none");
    keys->Left = KeyBinding("none");
    EXPECT_EQ(keys->Jump.code, 0);
    press("space");
    press("left");
    frames(10);
    EXPECT_TRUE(player->isGrounded());
    EXPECT_FALSE(router->isMoveLeft);
    EXPECT_EQ(feet().x, 0);
    // The run key is "none" by default: nothing reads a key code of 0 as pressed.
    EXPECT_EQ(DefaultValueKeyboard().Run.code, 0);
}

TEST_F(ControllerInputTest, TheDefaultKeysAreTheDocumentedOnes) {
    const DefaultValueKeyboard k;
    struct Case {
        const KeyBinding& binding;
        const char* name;
    } cases[] = {{k.Left, "left"},   {k.Right, "right"},  {k.Up, "up"},           {k.Down, "down"},
                 {k.Jump, "space"},  {k.Shooting, "k"},   {k.Melee, "l"},         {k.Throw, "semicolon"},
                 {k.Jetpack, "n"},   {k.Slide, "m"},      {k.Dogge, "quote"},     {k.PushandPull, "comma"},
                 {k.Pause, "escape"}};
    // The expected codes come from key names through keyFromName(), so the table does not depend
    // on numeric key codes.
    for (auto& c : cases) EXPECT_EQ(c.binding.code, eng::Input::keyFromName(c.name)) << c.name;
    for (const KeyBinding* none : {&k.Run, &k.ElevatorUp, &k.ElevatorDown, &k.ShieldItem, &k.Action})
        EXPECT_EQ(none->code, 0);
}

TEST_F(ControllerInputTest, NothingMovesBeforeTheLevelStartsOrDuringADialogue) {
    buildLevel();
    frames(1); // Playing, but the player is not started yet
    router->MoveRight(true);
    frames(10);
    EXPECT_EQ(feet().x, 0);

    GameManager::Instance()->StartGame();
    GameManager::Instance()->isInDialogue = true;
    // Clears whatever the first half left held, so that isMoveRight can only be true below if the
    // press during the dialogue was accepted.
    router->StopMove(1);
    router->MoveRight(true);
    router->Jump();
    frames(10);
    EXPECT_FALSE(router->isMoveRight);
    EXPECT_EQ(feet().x, 0);
    EXPECT_TRUE(player->isGrounded());
}

// No frame runs between the calls: the respawn must clear both the router's flag and the input
// already passed to the player.
TEST_F(ControllerInputTest, ARespawnClearsTheHeldDirections) {
    startLevel();
    router->MoveLeft(true);
    router->IOnRespawn();
    EXPECT_FALSE(router->isMoveLeft);
    EXPECT_EQ(player->input.x, 0);
}

} // namespace
} // namespace test

namespace test {
namespace {

// Borrows the engine, ground and frame helpers but never calls buildLevel(), so the fixture's own
// player and router pointers stay null here.
class PlayerTemplateTest : public PlayerTest {};

TEST_F(PlayerTemplateTest, ThePlayerTemplateLoadsWithItsParts) {
    // Has to exist before the load, so that a failed load can show its first logged warning in the
    // assertion message.
    LogRecorder log;
    eng::SceneObject* t = engine.templates().load("templates/Player.json");
    ASSERT_NE(t, nullptr) << (log.lines.empty() ? "" : log.lines.front());
    ground({-10, -1}, {10, 0});
    eng::SceneObject* p = engine.spawn(*t, {0, 0, 0}, 0);
    ASSERT_NE(p, nullptr);
    auto* pl = p->getComponent<Player>();
    ASSERT_NE(pl, nullptr);
    EXPECT_TRUE(pl->controller);
    EXPECT_TRUE(pl->anim);
    EXPECT_FLOAT_EQ(pl->gravity, -37.5f);
    // The spawn asked for z = 0, yet the player must end up at depth -1.
    EXPECT_FLOAT_EQ(p->transform().position().z, -1);
    // This test adds no GameManager to start the player, so it is switched to playing directly.
    pl->SetPlaying(true);
    frames(5);
    EXPECT_TRUE(pl->isGrounded());
    pl->Jump();
    // Ten frames are 1/6 s: at a take-off speed of 15 and gravity -37.5 the rise is about 2.5 -
    // 0.5 = 2 units, well over the 1 checked below.
    frames(10);
    EXPECT_GT(p->transform().position().y, 1);
}

} // namespace
} // namespace test
