// The respawn: a fresh copy of the player as it was when the level was created, at the last
// checkpoint or the start, with the jetpack only when the dead player had one.
#include "LevelFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace test {
namespace {

// The first fields after the name set up the death; at, jetpack and energy are what the respawned
// player must have.
struct RespawnCase {
    const char* name;
    // A JSON fragment that continues the player's component, hence its leading comma; an empty
    // string leaves the defaults.
    const char* playerFields; // of the scene's player
    bool touchedCheckpoint;
    bool jetpackAtDeath;
    eng::Vec3 at;
    bool jetpack;
    float energy;
};

class RespawnTable : public LevelTest, public ::testing::WithParamInterface<RespawnCase> {};

TEST_P(RespawnTable, PlaceAndJetpack) {
    const RespawnCase& c = GetParam();
    startLevel(c.playerFields);
    // Set directly instead of moving the player through the checkpoint; the respawn reads this
    // pointer, and without it uses the start.
    if (c.touchedCheckpoint) gm().currentCheckpoint = find("Checkpoint");
    // (30, 9, 0) is neither the start nor the checkpoint, so a respawn at the place of death would
    // fail every row.
    player().gameObject().transform().setPosition({30, 9, 0}); // ran on before dying
    // Changes the live player only, after the copy for respawns was made, so the two can differ.
    player().isJetPackAvailable = c.jetpackAtDeath;
    gm().GameOver();
    seconds(GameManager::respawnDelay);

    StandInPlayer& fresh = player();
    EXPECT_EQ(fresh.generation, 2);
    EXPECT_EQ(fresh.gameObject().transform().position(), c.at);
    EXPECT_EQ(fresh.isJetPackAvailable, c.jetpack);
    EXPECT_FLOAT_EQ(fresh.jetpackEnegry, c.energy);
    EXPECT_TRUE(fresh.isPlaying);
    EXPECT_TRUE(fresh.gameObject().activeSelf());
}

// In the last row the copy starts with a jetpack but the dead player has none, so the respawned
// one gets none and its energy is 0. The state at death decides, not the copy; when a jetpack is
// given, its energy is 100.
INSTANTIATE_TEST_SUITE_P(GameManager, RespawnTable, ::testing::Values(
    RespawnCase{"AtTheStartWithoutJetpack", "", false, false, {2, 1, 0}, false, 0},
    RespawnCase{"AtTheCheckpointWithoutJetpack", "", true, false, {40, 3, 0}, false, 0},
    RespawnCase{"AtTheStartWithTheJetpackPickedUp", "", false, true, {2, 1, 0}, true, 100},
    RespawnCase{"AtTheCheckpointWithAFullJetpack", "", true, true, {40, 3, 0}, true, 100},
    RespawnCase{"AJetpackLostBeforeDyingIsNotGivenBack", R"(, "isJetPackAvailable": true)", true, false, {40, 3, 0}, false, 0}
), [](const auto& info) { return std::string(info.param.name); });

class RespawnTest : public LevelTest {};

TEST_F(RespawnTest, TheTemplateIsNeverCreatedAndEachRespawnIsAFreshCopyOfTheStartingPlayer) {
    startLevel(R"(, "health": 3)");
    EXPECT_THAT(eventsOf("Player#1"), ElementsAre("create", "IPlay"));
    // The inactive copy never runs its creation step, so only the scene's player is counted.
    EXPECT_EQ(StandInPlayer::created, 1) << "the respawn template stays uncreated";
    ASSERT_TRUE(gm().clonePlayer);
    EXPECT_FALSE(gm().clonePlayer->activeSelf());

    // Lowers the live player from 3 to 1, so the health after the respawn tells which of the two
    // was copied.
    player().health = 1;
    gm().GameOver();
    seconds(GameManager::respawnDelay);
    EXPECT_EQ(player().generation, 2);
    EXPECT_EQ(player().health, 3) << "health comes from the copy made when the level was created";
    EXPECT_EQ(StandInPlayer::created, 2);
}

TEST_F(RespawnTest, TheOldPlayerHearsTheRespawnThenLeavesTheListAndTheNewOneJoinsOnItsFirstFrame) {
    startLevel();
    IListener* old = &player();
    auto* rules = dynamic_cast<IListener*>(find("LevelManager")->getComponent<StandInLevelRules>());
    auto* enemy = dynamic_cast<IListener*>(find("Enemy")->getComponent<Ear>());
    // The order at the start: the player first, then the level rules, then the enemy.
    ASSERT_THAT(gm().listeners(), ElementsAre(old, rules, enemy));

    gm().GameOver();
    // Stops one frame short of the delay at 60 frames a second, so the next single frame holds the
    // respawn and the log shows nothing else.
    seconds(GameManager::respawnDelay - 1.0f / 60);
    events().clear();
    frames(1); // the respawn, and the old player's destruction at the end of that frame
    EXPECT_THAT(eventsOf("Player#1"), ElementsAre("IOnRespawn", "destroy"));
    EXPECT_THAT(gm().listeners(), ElementsAre(rules, enemy));

    // Already created at this point but not yet listed; it joins on its own first frame, behind
    // the listeners that stayed.
    IListener* fresh = &player();
    frames(1);
    EXPECT_THAT(gm().listeners(), ElementsAre(rules, enemy, fresh));
    gm().GameOver();
    // The log was cleared before the respawn, so this is all the new player has heard: it missed
    // IOnRespawn, having joined after that broadcast.
    EXPECT_THAT(eventsOf("Player#2"), ElementsAre("create", "IGameOver"));
}

TEST_F(RespawnTest, TheRespawnWaitsInScaledTime) {
    startLevel();
    gm().GameOver();
    // With the scale at 0 the five seconds of frames add nothing to the delay, which then has to
    // pass in full once the scale is 1 again.
    eng::Time::setTimeScale(0);
    seconds(5);
    EXPECT_EQ(gm().State, GameState::GameOver);
    eng::Time::setTimeScale(1);
    seconds(GameManager::respawnDelay);
    EXPECT_EQ(gm().State, GameState::Playing);
}

TEST_F(RespawnTest, ADeathWhileThePauseMenuHasSetPlayingDuringTheDelayStillRespawnsOnce) {
    startLevel();
    gm().GameOver();
    // With the state back at Playing, the second GameOver() is not turned away for being in the
    // wrong state, although the first respawn is still pending.
    gm().State = GameState::Pause; // the pause menu sets the state directly
    gm().State = GameState::Playing;
    gm().GameOver();
    seconds(3);
    // Two creations: the scene's player and a single copy, even though GameOver() was called
    // twice.
    EXPECT_EQ(StandInPlayer::created, 2);
    EXPECT_EQ(GlobalValue::SavedLives(), 9);
}

} // namespace
} // namespace test
