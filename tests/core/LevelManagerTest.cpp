// The level's count-down and its one way to kill the player: the warning at 60 s, the time-up death,
// the time after a respawn, pauses, levels without a timer, and no death after the finish.
#include "LevelFlowFixture.h"

#include "core/GlobalValue.h"

#include <gmock/gmock.h>

namespace test {
namespace {

TEST_F(LevelFlowTest, TheWarningSoundsOnceWhenSixtySecondsAreLeft) {
    startFlowLevel(); // timer 300, alarmTimeLess 60
    EXPECT_EQ(level().currentTimer, 300);
    // The extra half second keeps the check away from a tick: 239 whole seconds have passed, and
    // 300 - 239 = 61. One more second brings 60 and the warning, and 50 more bring 10 without a
    // repeat.
    run(239.5f);
    EXPECT_EQ(level().currentTimer, 61);
    EXPECT_EQ(played("time_warning"), 0);
    run(1);
    EXPECT_EQ(level().currentTimer, 60);
    EXPECT_EQ(played("time_warning"), 1);
    run(50);
    EXPECT_EQ(level().currentTimer, 10);
    EXPECT_EQ(played("time_warning"), 1);
    EXPECT_EQ(kills(), 0);
}

TEST_F(LevelFlowTest, TheCountDownWaitsForTheLevelToStart) {
    // Loads without calling StartGame, so ten seconds of frames pass in a level that is not yet
    // playing.
    loadFlowLevel();
    run(10.5f);
    EXPECT_EQ(level().currentTimer, 300);
}

TEST_F(LevelFlowTest, RunningOutOfTimeKillsAndTheRespawnStartsAFreshCountDown) {
    startFlowLevel(R"(, "timer": 5, "alarmTimeLess": 2)");
    // Four ticks take 5 down to 1, passing the alarm value of 2 on the third. The fifth tick
    // reaches 0 and kills.
    run(4.5f);
    EXPECT_EQ(level().currentTimer, 1);
    EXPECT_EQ(played("time_warning"), 1);
    run(1);
    EXPECT_EQ(level().currentTimer, 0);
    EXPECT_EQ(played("time_up"), 1);
    EXPECT_THAT(eventsOf("Player#1"), ::testing::Contains("Kill"));
    EXPECT_EQ(gm().State, GameState::GameOver);
    EXPECT_EQ(GlobalValue::SavedLives(), 9);

    run(GameManager::respawnDelay);
    EXPECT_EQ(gm().State, GameState::Playing);
    EXPECT_EQ(player().generation, 2);
    EXPECT_EQ(level().currentTimer, 5);
    run(3);
    EXPECT_EQ(level().currentTimer, 2) << "a fresh count-down, ticking once a second";
    run(2);
    EXPECT_EQ(kills(), 2) << "the fresh count-down kills again when it runs out";
    EXPECT_EQ(played("time_up"), 2);
    EXPECT_EQ(GlobalValue::SavedLives(), 8);
}

TEST_F(LevelFlowTest, AfterADeathByDamageTheRunningCountDownGoesOnFromTheFullTime) {
    startFlowLevel(R"(, "timer": 10)");
    run(3.25f);
    EXPECT_EQ(level().currentTimer, 7);
    level().KillPlayer(); // health at 0
    EXPECT_EQ(kills(), 1);
    run(GameManager::respawnDelay); // the tick at 4 s falls in the respawn delay and does not count
    EXPECT_EQ(level().currentTimer, 10);
    // Two ticks in 1.5 s, from 10 to 8, show that the old count-down kept its rhythm. One started
    // at the respawn would have ticked once and left 9, and both together would leave 7.
    run(1.5f);
    EXPECT_EQ(level().currentTimer, 8) << "one count-down, not a second one beside the first";
}

TEST_F(LevelFlowTest, SecondsOutsidePlayingDoNotCount) {
    startFlowLevel(R"(, "timer": 10)");
    run(2.5f);
    gm().Gamepause();
    run(5);
    // Two ticks before the pause leave 8, and the five paused seconds take nothing off.
    EXPECT_EQ(level().currentTimer, 8);
    gm().UnPause();
    run(2);
    EXPECT_EQ(level().currentTimer, 6);
}

TEST_F(LevelFlowTest, ALevelWithoutTimerNeverKillsByTimeNorCountsDownAfterARespawn) {
    startFlowLevel(R"(, "useTimer": false, "timer": 3)");
    run(20.5f);
    EXPECT_EQ(level().currentTimer, 3);
    EXPECT_EQ(kills(), 0);
    // Both ways of refilling the time, a respawn and GotoCheckPoint, are tried, since either could
    // start a count-down that this level must not have. The single kill is this direct call.
    level().KillPlayer();
    run(GameManager::respawnDelay + 20);
    EXPECT_EQ(gm().State, GameState::Playing);
    EXPECT_EQ(level().currentTimer, 3);
    EXPECT_EQ(kills(), 1);
    level().GotoCheckPoint();
    run(10);
    EXPECT_EQ(level().currentTimer, 3);
    EXPECT_EQ(played("time_up"), 0);
}

TEST_F(LevelFlowTest, GotoCheckPointRefillsTheTimeWithOneCountDown) {
    startFlowLevel(R"(, "timer": 10)");
    run(3.5f);
    EXPECT_EQ(level().currentTimer, 7);
    level().GotoCheckPoint();
    EXPECT_EQ(level().currentTimer, 10);
    // A second count-down beside the first would take off four in this span and leave 6.
    run(2.25f);
    EXPECT_EQ(level().currentTimer, 8);
}

TEST_F(LevelFlowTest, KillPlayerKillsThenCostsALife) {
    startFlowLevel();
    level().KillPlayer();
    // An exact match in order: Kill has to come before IGameOver, with nothing else recorded for
    // this copy of the player.
    EXPECT_THAT(eventsOf("Player#1"), ::testing::ElementsAre("create", "IPlay", "Kill", "IGameOver"));
    EXPECT_FALSE(player().isPlaying);
    EXPECT_EQ(GlobalValue::SavedLives(), 9);
}

TEST_F(LevelFlowTest, KillPlayerIsIgnoredOnceTheLevelIsFinished) {
    startFlowLevel();
    gm().GameFinish();
    level().KillPlayer(); // a pit behind the flag
    // Waits beyond the respawn delay, so a wrongly scheduled respawn would show up as generation
    // 2.
    run(GameManager::respawnDelay + 1);
    EXPECT_EQ(kills(), 0);
    EXPECT_TRUE(player().isPlaying) << "the winner is not killed";
    EXPECT_EQ(gm().State, GameState::Success);
    EXPECT_EQ(GlobalValue::SavedLives(), 10);
    EXPECT_EQ(player().generation, 1);
}

TEST_F(LevelFlowTest, TheTimeRunningOutAfterTheFinishKillsNobody) {
    startFlowLevel(R"(, "timer": 3)");
    run(1.5f);
    gm().GameFinish();
    // Two more ticks would have emptied the clock, so five seconds leave ample time for a wrong
    // kill.
    run(5);
    EXPECT_EQ(kills(), 0);
    EXPECT_EQ(level().currentTimer, 2) << "the finished level's clock stands still";
}

TEST_F(LevelFlowTest, TheFinishIsRatedByTheLevelsThresholds) {
    startFlowLevel(R"(, "point2Stars": 10, "point3Stars": 20)");
    // Exactly at the first threshold and below the second: 10 points already earn two stars, so
    // reaching the limit is enough.
    gm().Point = 10;
    gm().GameFinish();
    // The stars are read half a second after the finish delay has run out.
    run(GameManager::finishDelay + 0.5f);
    EXPECT_EQ(GlobalValue::LevelStar("Level 3"), 2);
}

} // namespace
} // namespace test
