// "Level 1" from the start to the flag, played from a committed recording of a real run: the game
// headless at the recorded time steps and seed, only the recorded key presses as input. The
// outcome must be the level won, its stars stored and its unlock mark written.
//
// To record the run again (after the level or the player's feel changed):
//   build/tests/e2e_tests --gtest_also_run_disabled_tests --gtest_filter='*RecordLevel1*'
// which plays the level with Level1Bot through the input recording and writes replays/level1.rec.
// The replay also saves level1_midrun.png in the build folder (the player on the moving platform).
#include "GameSession.h"
#include "Level1Bot.h"

#include "core/GameManager.h"
#include "core/GlobalValue.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace test {
namespace {

const std::string kReplay = std::string(E2E_REPLAY_DIR) + "/level1.rec";
constexpr int kMaxFrames = 60 * 300; // the level's count-down

struct Outcome {
    GameState state = GameState::Menu;
    int stars = 0;
    bool unlocked = false;
};

Outcome outcome() {
    Outcome o;
    if (GameManager* gm = GameManager::Instance()) o.state = gm->State;
    o.stars = GlobalValue::LevelStar("Level 1");
    o.unlocked = GlobalValue::isLevelUnlocked("Level 1");
    return o;
}

TEST(Level1Replay, TheRecordedRunReachesTheFlagAndTheLevelIsWon) {
    ASSERT_TRUE(std::filesystem::exists(kReplay)) << kReplay;
    GameSession game(1);
    ASSERT_TRUE(game.input().play(kReplay));
    ASSERT_EQ(game.input().recordedSeed(), std::optional<uint64_t>(1)) << "the session's seed must be the recording's";
    ASSERT_TRUE(game.open("Level 1"));
    EXPECT_EQ(GlobalValue::LevelStar("Level 1"), 0) << "a fresh store";
    // Mid-run, riding the moving platform over the big pit, for a person to look at.
    int frames = game.playToEnd(1250);
    ASSERT_NE(game.renderer(), nullptr);
    EXPECT_TRUE(game.renderer()->saveScreenshot("level1_midrun.png"));
    frames += game.playToEnd(kMaxFrames);
    EXPECT_GT(frames, 60 * 10) << "a real run, not an empty file";
    EXPECT_TRUE(game.input().playbackFinished());
    Outcome o = outcome();
    EXPECT_EQ(o.state, GameState::Success);
    EXPECT_GE(o.stars, 1);
    EXPECT_LE(o.stars, 3);
    EXPECT_TRUE(o.unlocked);
    EXPECT_EQ(game.engine().scenes().activeName(), "Level 1");
}

TEST(Level1Replay, DISABLED_RecordLevel1) {
    GameSession game(1);
    std::filesystem::create_directories(E2E_REPLAY_DIR);
    ASSERT_TRUE(game.input().record(kReplay, 1, "Level 1"));
    ASSERT_TRUE(game.open("Level 1"));
    Level1Bot bot;
    int afterFinish = 0;
    for (int f = 0; f < kMaxFrames && afterFinish < 150; ++f) {
        bot.act(game.input());
        game.step();
        if (bot.finished()) ++afterFinish;
    }
    game.input().stopRecording();
    ASSERT_TRUE(bot.finished()) << "the bot did not reach the flag";
    Outcome o = outcome();
    EXPECT_EQ(o.state, GameState::Success);
    EXPECT_GE(o.stars, 1);
}

} // namespace
} // namespace test
