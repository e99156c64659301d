// The level's run as the player lives it: event scripts against the state, the saved lives, coins
// and stars, and the events a level object hears, in order.
#include "LevelFixture.h"

#include <gmock/gmock.h>

#include <sstream>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace test {
namespace {

// One row of the table: the saved values before the level, the script to play, and what must hold
// afterwards.
struct FlowCase {
    const char* name;
    int levelPlaying;
    int livesBefore;
    // Steps: "point N", "coin N", "die", "finish", "wait S" (seconds), "lives N" (the game-over
    // screen grants N), "continue", "leave" (load the home scene).
    std::vector<std::string> script;
    // Compared only while a GameManager exists. Rows that leave for the home scene have none at
    // the end, so the Menu they list is not checked.
    GameState state;
    int lives;
    int coins;                      // saved wallet afterwards
    int stars;                      // recorded for "Level 3" (0: none)
    std::vector<std::string> heard; // by a level object
};

// Lets googletest print a row by its name when a check fails, where it would otherwise dump the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FlowCase& c) { return os << c.name; }

class FlowTable : public LevelTest, public ::testing::WithParamInterface<FlowCase> {
protected:
    // Each step is split into a verb and an optional number; n stays 0 when the step has none, as
    // in "die". "lives N" counts from at least zero, so a negative saved value cannot eat into the
    // grant. An unknown verb fails the test and ends the script, but FAIL returns from this
    // function only, so the checks in the test body still run.
    void run(const std::vector<std::string>& script) {
        for (const auto& step : script) {
            std::istringstream in(step);
            std::string verb;
            float n = 0;
            in >> verb >> n;
            if (verb == "point") gm().AddPoint(int(n), find("Enemy")->transform());
            else if (verb == "coin") gm().AddCoin(int(n), find("Enemy")->transform());
            else if (verb == "die") gm().GameOver();
            else if (verb == "finish") gm().GameFinish();
            else if (verb == "wait") seconds(n);
            else if (verb == "lives") GlobalValue::SavedLives(std::max(0, GlobalValue::SavedLives()) + int(n));
            else if (verb == "continue") gm().Continues(false);
            else if (verb == "leave") {
                engine.scenes().load("MainMenu");
                frames(1);
            } else FAIL() << "unknown step " << step;
        }
    }
};

TEST_P(FlowTable, EventScript) {
    const FlowCase& c = GetParam();
    // The globals are set before the level starts, so that the manager sees them from its creation
    // on.
    GlobalValue::levelPlaying = c.levelPlaying;
    GlobalValue::SavedLives(c.livesBefore);
    startLevel();
    run(c.script);

    EXPECT_EQ(GlobalValue::SavedLives(), c.lives);
    EXPECT_EQ(GlobalValue::SavedCoins(), c.coins);
    // Stars are looked up by scene name. That is "Level 3" in each row, including those where
    // levelPlaying is -1.
    EXPECT_EQ(GlobalValue::LevelStar("Level 3"), c.stars);
    EXPECT_THAT(eventsOf("Enemy"), ElementsAreArray(c.heard));
    if (GameManager* m = GameManager::Instance()) {
        EXPECT_EQ(m->State, c.state);
        // The state alone would not reveal a double respawn; a second live player would.
        EXPECT_EQ(livePlayers().size(), 1u) << "always exactly one player in the level";
    }
}

const std::vector<std::string> kPlayFinish{"IPlay", "ISuccess"};
const std::vector<std::string> kDeathRespawn{"IPlay", "IGameOver", "IOnRespawn"};

// The waits bracket the delays from both sides. 0.9 and 1.1 s surround the payment one second
// after a finish, and 1.4 and 1.6 s surround the respawn. The wallet starts at 200, so 7 + 1 coins
// give 208, and 250 + 249 = 499 points stay one short of three stars. In the row with two deaths
// the second falls into the pending respawn, so lives go from 10 to 9 only. The lambda at the end
// turns each row's name into the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(GameManager, FlowTable, ::testing::Values(
    // Stars by points (point2Stars 300, point3Stars 500); a finish always earns one.
    FlowCase{"FinishWithNoPointsEarnsOneStar", 3, 10, {"finish", "wait 1.1"}, GameState::Success, 10, 200, 1, kPlayFinish},
    FlowCase{"OneShortOfTwoStarsEarnsOne", 3, 10, {"point 299", "finish", "wait 1.1"}, GameState::Success, 10, 200, 1, kPlayFinish},
    FlowCase{"ExactlyPoint2StarsEarnsTwo", 3, 10, {"point 300", "finish", "wait 1.1"}, GameState::Success, 10, 200, 2, kPlayFinish},
    FlowCase{"OneShortOfThreeStarsEarnsTwo", 3, 10, {"point 250", "point 249", "finish", "wait 1.1"}, GameState::Success, 10, 200, 2, kPlayFinish},
    FlowCase{"ExactlyPoint3StarsEarnsThree", 3, 10, {"point 500", "finish", "wait 1.1"}, GameState::Success, 10, 200, 3, kPlayFinish},
    // Coins reach the wallet one second after the finish, and only then.
    FlowCase{"CoinsArePaidAfterTheFinishDelay", 3, 10, {"coin 7", "finish", "wait 0.9"}, GameState::Success, 10, 200, 0, kPlayFinish},
    FlowCase{"FinishedLevelPaysItsCoins", 3, 10, {"coin 7", "coin 1", "finish", "wait 1.1"}, GameState::Success, 10, 208, 1, kPlayFinish},
    FlowCase{"CoinsAreLostWhenTheLevelIsLeftUnfinished", 3, 10, {"coin 7", "point 600", "leave"}, GameState::Menu, 10, 200, 0, {"IPlay"}},
    FlowCase{"LeavingWhileTheRespawnIsPendingEndsIt", 3, 10, {"die", "wait 0.5", "leave", "wait 2"}, GameState::Menu, 9, 200, 0,
             {"IPlay", "IGameOver"}},
    FlowCase{"CoinsSurviveADeath", 3, 10, {"coin 4", "die", "wait 2", "finish", "wait 1.1"}, GameState::Success, 9, 204, 1,
             {"IPlay", "IGameOver", "IOnRespawn", "ISuccess"}},
    // Lives.
    FlowCase{"ADeathCostsALifeAndRespawnsAfterTheDelay", 3, 10, {"die", "wait 1.6"}, GameState::Playing, 9, 200, 0, kDeathRespawn},
    FlowCase{"NoRespawnBeforeTheDelay", 3, 10, {"die", "wait 1.4"}, GameState::GameOver, 9, 200, 0, {"IPlay", "IGameOver"}},
    FlowCase{"ALevelOpenedDirectlyNeverCostsLives", -1, 10, {"die", "wait 2", "die", "wait 2"}, GameState::Playing, 10, 200, 0,
             {"IPlay", "IGameOver", "IOnRespawn", "IGameOver", "IOnRespawn"}},
    FlowCase{"ALevelOpenedDirectlyRespawnsEvenWithNoLivesSaved", -1, 0, {"die", "wait 2"}, GameState::Playing, 0, 200, 0, kDeathRespawn},
    FlowCase{"TheLastLifeEndsTheRunWithoutRespawn", 3, 1, {"die", "wait 5"}, GameState::GameOver, 0, 200, 0, {"IPlay", "IGameOver"}},
    FlowCase{"TwoDeathsWithinTheDelayCostOneLifeAndRespawnOnce", 3, 10, {"die", "wait 0.5", "die", "wait 1.5"}, GameState::Playing, 9,
             200, 0, kDeathRespawn},
    FlowCase{"DeathsAfterEachRespawnCountAgain", 3, 10, {"die", "wait 2", "die", "wait 2"}, GameState::Playing, 8, 200, 0,
             {"IPlay", "IGameOver", "IOnRespawn", "IGameOver", "IOnRespawn"}},
    FlowCase{"ContinueAfterTheLastLifeRespawnsAfterHalfASecond", 3, 1, {"die", "wait 2", "lives 3", "continue", "wait 0.6"},
             GameState::Playing, 3, 200, 0, kDeathRespawn},
    FlowCase{"ContinuePressedTwiceRespawnsOnce", 3, 1, {"die", "wait 2", "lives 3", "continue", "continue", "wait 0.6"},
             GameState::Playing, 3, 200, 0, kDeathRespawn},
    FlowCase{"ContinueWhilePlayingDoesNothing", 3, 10, {"continue", "wait 1"}, GameState::Playing, 10, 200, 0, {"IPlay"}},
    // A death after the finish (a pit behind the flag) costs nothing and keeps the victory.
    FlowCase{"DeathAfterTheFinishIsIgnored", 3, 10, {"coin 3", "finish", "die", "wait 2"}, GameState::Success, 10, 203, 1, kPlayFinish},
    // The flag and a boss, or two bosses: the level is paid and recorded once.
    FlowCase{"SecondFinishPaysNothingMore", 3, 10, {"coin 5", "finish", "wait 0.5", "finish", "wait 2"}, GameState::Success, 10, 205, 1,
             kPlayFinish},
    // A boss falling with the player: the finish wins and nobody respawns.
    FlowCase{"FinishWhileTheRespawnIsPendingIsFinal", 3, 10, {"coin 2", "die", "wait 0.5", "finish", "wait 2"}, GameState::Success, 9,
             202, 1, {"IPlay", "IGameOver", "ISuccess"}}
), [](const auto& info) { return std::string(info.param.name); });

// An empty subclass gives these tests a suite name of their own beside the table's.
class GameManagerTest : public LevelTest {};

// The start has two stages. The first frame moves the state from Menu to Playing, yet the player
// stays idle until StartGame is called, which in a real level is the menu's job once its start
// banner is over.
TEST_F(GameManagerTest, StateIsMenuWhenCreatedAndPlayingAfterTheFirstFrame) {
    loadLevel();
    EXPECT_EQ(gm().State, GameState::Menu);
    frames(1);
    EXPECT_EQ(gm().State, GameState::Playing);
    EXPECT_FALSE(player().isPlaying) << "the player waits for StartGame";
    gm().StartGame();
    EXPECT_TRUE(player().isPlaying);
    EXPECT_EQ(eng::Time::targetFrameRate(), 60);
}

// A finish is recorded in two parts: big stars at the call, the unlock and the level reached one
// second later. The unlock goes by the scene's name, "Level 3", while the level reached goes by
// levelPlaying, which is why 5 and "Level 3" appear side by side.
TEST_F(GameManagerTest, FinishRecordsTheLevelAndKeepsTheBigStarsCollected) {
    GlobalValue::levelPlaying = 5;
    GlobalValue::LevelPass(2);
    startLevel();
    GlobalValue::bigStar1 = true;
    GlobalValue::bigStar3 = true;
    gm().GameFinish();
    EXPECT_TRUE(GlobalValue::IsScrollLevelAte(5, 1)) << "big stars are kept at once";
    EXPECT_FALSE(GlobalValue::IsScrollLevelAte(5, 2));
    EXPECT_TRUE(GlobalValue::IsScrollLevelAte(5, 3));
    EXPECT_FALSE(GlobalValue::isLevelUnlocked("Level 3"));
    // Cleared so that the list below holds only what the delayed part of the finish emits.
    events().clear();
    seconds(1.0f);
    EXPECT_THAT(events(), ElementsAre("menu.Gamefinish", "sound.GameFinish@0.5"));
    EXPECT_TRUE(GlobalValue::isLevelUnlocked("Level 3"));
    EXPECT_EQ(GlobalValue::LevelPass(), 5);
}

// Finishing level 3 with 7 already reached must leave 7: the stored value only goes up.
TEST_F(GameManagerTest, FinishNeverLowersTheLevelReached) {
    GlobalValue::levelPlaying = 3;
    GlobalValue::LevelPass(7);
    startLevel();
    gm().GameFinish();
    seconds(1.1f);
    EXPECT_EQ(GlobalValue::LevelPass(), 7);
}

// Collecting sets a flag in GlobalValue; only GameFinish turns it into a stored star. Leaving
// without a finish therefore stores nothing for star 2 of level 3.
TEST_F(GameManagerTest, BigStarsCollectedInALevelLeftUnfinishedAreNotKept) {
    startLevel();
    GlobalValue::bigStar2 = true;
    engine.scenes().load("MainMenu");
    frames(1);
    EXPECT_FALSE(GlobalValue::IsScrollLevelAte(3, 2));
}

// The flags are global and outlive a scene change, so each new manager has to reset them. No frame
// is run here, which pins the reset to creation and not to the first frame.
TEST_F(GameManagerTest, CreatingTheManagerClearsTheBigStarsOfThePreviousLevel) {
    GlobalValue::bigStar1 = GlobalValue::bigStar2 = GlobalValue::bigStar3 = true;
    loadLevel();
    EXPECT_FALSE(GlobalValue::bigStar1 || GlobalValue::bigStar2 || GlobalValue::bigStar3);
}

// Going from 1 life to 0 takes the path without a respawn. The exact list also fixes the order:
// the listeners hear the death first, then the menu opens its screen, then the sound plays.
TEST_F(GameManagerTest, TheLastLifeShowsTheGameOverScreenWithItsSound) {
    GlobalValue::SavedLives(1);
    loadLevel();
    find("GameManager")->addComponent<StandInAds>();
    frames(1);
    gm().StartGame();
    events().clear();
    gm().GameOver();
    EXPECT_THAT(events(), ElementsAre("Player#1.IGameOver", "Enemy.IGameOver", "menu.GameOver", "sound.GameOver@0.5"))
        << "no interstitial without lives";
}

// The order matters to listeners. The new player exists before IOnRespawn goes out, and the
// controls are hidden at the start of the respawn and come back only after the listeners have
// heard it.
TEST_F(GameManagerTest, ADeathWithLivesLeftAsksForAnInterstitialThenRespawnsInOrder) {
    loadLevel();
    find("GameManager")->addComponent<StandInAds>();
    frames(1);
    gm().StartGame();
    events().clear();
    gm().GameOver();
    seconds(1.5f);
    EXPECT_THAT(events(), ElementsAre("ads.ShowNormalAd(2)", "Player#1.IGameOver", "Enemy.IGameOver", "menu.HideController",
                                      "Player#2.create", "input.StopMove(0)", "Player#1.IOnRespawn", "Enemy.IOnRespawn",
                                      "menu.ShowController", "Player#1.destroy"))
        << "the old player hears the respawn, then goes at the end of that frame";
}

TEST_F(GameManagerTest, StartGameRegistersActiveListenersOnceAfterThePlayer) {
    // The text is spliced into the scene's object list, so it starts with a comma and has to be
    // set before loadLevel. "Sleeping" has an inactive object, "Deaf" an active object with a
    // disabled component; the two cases are filtered separately.
    extraObjects = R"(, {"name": "Sleeping", "active": false, "components": [{"type": "Ear"}]},
                       {"name": "Deaf", "components": [{"type": "Ear", "enabled": false}]})";
    loadLevel();
    frames(1);
    auto* playerListener = dynamic_cast<IListener*>(&player());
    ASSERT_EQ(gm().listeners().size(), 1u) << "the player registers itself on its first frame";
    gm().StartGame();
    // The second call must not register anyone again, so the list stays at three, but it does
    // broadcast again. That is why the enemy hears IPlay twice below.
    gm().StartGame();
    auto list = gm().listeners();
    ASSERT_EQ(list.size(), 3u) << "player, level manager, enemy; the inactive and the disabled are left out";
    EXPECT_EQ(list[0], playerListener);
    EXPECT_TRUE(eventsOf("Sleeping").empty());
    EXPECT_TRUE(eventsOf("Deaf").empty());
    find("Enemy")->getComponent<Ear>()->gameObject().setActive(false);
    gm().Gamepause();
    EXPECT_THAT(eventsOf("Enemy"), ElementsAre("IPlay", "IPlay", "IPause")) << "registered listeners hear events while inactive";
}

// Both calls change the state and tell the listeners, unlike a direct write to State, which tells
// nobody.
TEST_F(GameManagerTest, PauseAndUnpauseBroadcastAndSetTheState) {
    startLevel();
    gm().Gamepause();
    EXPECT_EQ(gm().State, GameState::Pause);
    gm().UnPause();
    EXPECT_EQ(gm().State, GameState::Playing);
    EXPECT_THAT(eventsOf("Enemy"), ElementsAre("IPlay", "IPause", "IUnPause"));
}

// With only a manager and a player, each optional partner is absent and has to be skipped. The 3
// coins collected before the death are still paid at the finish, 200 + 3 = 203, and a finish
// without points earns one star.
TEST_F(GameManagerTest, ManagerWorksWithoutMenuSoundsLevelManagerOrInput) {
    dir.write("scenes/bare.json", R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "Player", "components": [{"type": "StandInPlayer"}]}]})");
    engine.scenes().setScene("Level 9", "scenes/bare.json");
    ASSERT_TRUE(engine.scenes().load("Level 9"));
    frames(1);
    gm().StartGame();
    gm().AddCoin(3, find("Player")->transform());
    gm().GameOver();
    seconds(2);
    EXPECT_EQ(gm().State, GameState::Playing);
    gm().GameFinish();
    seconds(1.1f);
    EXPECT_EQ(GlobalValue::SavedCoins(), 203);
    EXPECT_EQ(GlobalValue::LevelStar("Level 9"), 1) << "the level manager's default thresholds";
}

// The death still runs its course: after the delay the state returns to Playing although no player
// could be made, so code that uses Player has to allow for an empty reference even while the level
// is running.
TEST_F(GameManagerTest, ALevelWithoutAPlayerSaysSoAndCannotRespawn) {
    LogRecorder log;
    dir.write("scenes/empty.json", R"({"objects": [{"name": "GM", "components": [{"type": "GameManager"}]}]})");
    engine.scenes().setScene("Level 8", "scenes/empty.json");
    ASSERT_TRUE(engine.scenes().load("Level 8"));
    EXPECT_TRUE(log.contains("the scene has no player"));
    frames(1);
    gm().StartGame();
    gm().GameOver();
    seconds(2);
    EXPECT_EQ(gm().State, GameState::Playing);
    EXPECT_FALSE(gm().Player);
}

TEST_F(GameManagerTest, StopTimerFlagAndElevatorQuestion) {
    extraObjects = R"(, {"name": "ElevatorButton", "components": [{"type": "StandInElevatorButton"}]})";
    startLevel();
    gm().ActiveStopTimer(true);
    EXPECT_TRUE(gm().isStopTimerActivating);
    gm().ActiveStopTimer(false);
    EXPECT_FALSE(gm().isStopTimerActivating);

    EXPECT_FALSE(gm().isPlayerStandOnElevator());
    // The answer changes as soon as the button's flag does, so the manager asks the scene on each
    // call and keeps no earlier result.
    find("ElevatorButton")->getComponent<StandInElevatorButton>()->hasElevator = true;
    EXPECT_TRUE(gm().isPlayerStandOnElevator());
}

TEST_F(GameManagerTest, InstanceIsTheLoadedLevelsManager) {
    loadLevel();
    GameManager* first = GameManager::Instance();
    ASSERT_NE(first, nullptr);
    // No frame is run after the load, so Instance() has to be null as soon as the level has been
    // replaced.
    engine.scenes().load("MainMenu");
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

} // namespace
} // namespace test
