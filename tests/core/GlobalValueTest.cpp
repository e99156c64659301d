// Saved progress: defaults of a fresh install, key names, counts that never read below 0, the
// resets, and the sound switches that are never saved.
#include "LevelFixture.h"

#include "core/ResetData.h"
#include "core/SceneSearch.h"

#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>

namespace test {
namespace {

// Looked up at every call instead of being kept, because freshProgram swaps in a new current store
// and a kept reference would still point at the one before.
eng::Store& store() { return eng::Store::current(); }

class GlobalValueTest : public ::testing::Test {
protected:
    // Clearing both before and after matters because the GlobalValue statics and the current store
    // belong to the whole process. A case that leaves levelPlaying at 12 would otherwise change
    // the keys built in the next one.
    void SetUp() override { freshProgram(); }
    void TearDown() override { freshProgram(); }
};

// Every key the game owns, for checking that reads create none.
const std::vector<std::string> kKeys{"Coins", "Lives", "Points", "LevelReached", "normalBullet", "grenade", "storeGod",
                                     "storeShield", "RemoveAds", "LevelStarsLevel 1", "UnlockLevel 1", "AteScroll11",
                                     "Character2", "AutoSpawnStoreSpawner", "ProgressKeyIndex"};

TEST_F(GlobalValueTest, AFreshStoreReadsTheDefaultsAndReadingCreatesNoKey) {
    // The one-argument IsScrollLevelAte takes its level from levelPlaying, so this has to be set
    // before the reads. Level 1 with star 1 gives the key "AteScroll11" in kKeys.
    GlobalValue::levelPlaying = 1;
    struct Row {
        const char* what;
        std::function<int()> read;
        int expected;
    };
    // Getters and setters share one name, so each getter is wrapped in a lambda, which settles the
    // overload and turns bools into ints. shieldBullet reads the same key as normalBullet, hence
    // the same default of 10. A spawner with nothing stored reads as 9999.
    const std::vector<Row> rows{
        {"SavedCoins", [] { return GlobalValue::SavedCoins(); }, 200},
        {"SavedLives", [] { return GlobalValue::SavedLives(); }, 10},
        {"SavedPoints", [] { return GlobalValue::SavedPoints(); }, 0},
        {"LevelPass", [] { return GlobalValue::LevelPass(); }, 0},
        {"normalBullet", [] { return GlobalValue::normalBullet(); }, 10},
        {"shieldBullet", [] { return GlobalValue::shieldBullet(); }, 10},
        {"grenade", [] { return GlobalValue::grenade(); }, 10},
        {"storeGod", [] { return GlobalValue::storeGod(); }, 0},
        {"storeShield", [] { return GlobalValue::storeShield(); }, 0},
        {"RemoveAds", [] { return int(GlobalValue::RemoveAds()); }, 0},
        {"LevelStar", [] { return GlobalValue::LevelStar("Level 1"); }, 0},
        {"isLevelUnlocked", [] { return int(GlobalValue::isLevelUnlocked("Level 1")); }, 0},
        {"IsScrollLevelAte(star)", [] { return int(GlobalValue::IsScrollLevelAte(1)); }, 0},
        {"IsScrollLevelAte(level, star)", [] { return int(GlobalValue::IsScrollLevelAte(1, 1)); }, 0},
        {"CheckUnlockCharacter", [] { return int(GlobalValue::CheckUnlockCharacter(2)); }, 0},
        {"AutoSpawnGet", [] { return GlobalValue::AutoSpawnGet("Spawner"); }, 9999},
    };
    for (const Row& r : rows) EXPECT_EQ(r.read(), r.expected) << r.what;
    // Runs after all the reads, so a getter that saved its default while reading would leave its
    // key behind and fail here.
    for (const auto& k : kKeys) EXPECT_FALSE(store().has(k)) << k;
}

TEST_F(GlobalValueTest, WritesGoStraightToTheirKeys) {
    // A level of two digits shows how the key is joined: "AteScroll", then 12, then star 2, with
    // no separator, gives "AteScroll122".
    GlobalValue::levelPlaying = 12;
    struct Row {
        std::function<void()> write;
        const char* key;
        int stored;
    };
    // The rows share one store and run in order, which works because each value is checked right
    // after its write. shieldBullet(7) replaces the 8 that normalBullet just stored.
    // RemoveAds(false) stores a 0 and leaves the key in place.
    const std::vector<Row> rows{
        {[] { GlobalValue::SavedCoins(55); }, "Coins", 55},
        {[] { GlobalValue::SavedLives(3); }, "Lives", 3},
        {[] { GlobalValue::SavedPoints(70); }, "Points", 70},
        {[] { GlobalValue::LevelPass(4); }, "LevelReached", 4},
        {[] { GlobalValue::normalBullet(8); }, "normalBullet", 8},
        {[] { GlobalValue::shieldBullet(7); }, "normalBullet", 7},
        {[] { GlobalValue::grenade(2); }, "grenade", 2},
        {[] { GlobalValue::storeGod(1); }, "storeGod", 1},
        {[] { GlobalValue::storeShield(6); }, "storeShield", 6},
        {[] { GlobalValue::RemoveAds(true); }, "RemoveAds", 1},
        {[] { GlobalValue::RemoveAds(false); }, "RemoveAds", 0},
        {[] { GlobalValue::LevelStar("Level 3", 2); }, "LevelStarsLevel 3", 2},
        {[] { GlobalValue::UnlockLevel("Level 12"); }, "UnlockLevel 12", 1},
        {[] { GlobalValue::SetScrollLevelAte(2); }, "AteScroll122", 1},
        {[] { GlobalValue::AutoSpawnStore("Bat Cave 2", 4); }, "AutoSpawnStoreBat Cave 2", 4},
    };
    for (const Row& r : rows) {
        r.write();
        // INT_MIN is the fallback for a missing key. No row expects it, so a write that went to
        // another key fails even in the row whose stored value is 0.
        EXPECT_EQ(store().getInt(r.key, INT_MIN), r.stored) << r.key;
    }
    EXPECT_EQ(GlobalValue::LevelStar("Level 3"), 2);
    EXPECT_TRUE(GlobalValue::isLevelUnlocked("Level 12"));
    EXPECT_TRUE(GlobalValue::IsScrollLevelAte(2));
    // Naming the level gives the same answer as relying on levelPlaying, and star 1 of the same
    // level stays unset because each star has its own key.
    EXPECT_TRUE(GlobalValue::IsScrollLevelAte(12, 2));
    EXPECT_FALSE(GlobalValue::IsScrollLevelAte(12, 1));
    EXPECT_EQ(GlobalValue::AutoSpawnGet("Bat Cave 2"), 4);
}

TEST_F(GlobalValueTest, CountsNeverReadBelowZeroButLivesAndCoinsReadAsStored) {
    struct Row {
        const char* key;
        std::function<int()> read;
        int expected;
    };
    const std::vector<Row> rows{
        {"normalBullet", [] { return GlobalValue::normalBullet(); }, 0},
        {"normalBullet", [] { return GlobalValue::shieldBullet(); }, 0},
        {"grenade", [] { return GlobalValue::grenade(); }, 0},
        {"storeGod", [] { return GlobalValue::storeGod(); }, 0},
        {"storeShield", [] { return GlobalValue::storeShield(); }, 0},
        {"Lives", [] { return GlobalValue::SavedLives(); }, -5},
        {"Coins", [] { return GlobalValue::SavedCoins(); }, -5},
    };
    for (const Row& r : rows) {
        // Written past the setters, so the lower bound has to come from the getter. A stored -5
        // reads as 0 for the bullets, grenades and store items, while lives and coins hand back
        // -5.
        store().setInt(r.key, -5);
        EXPECT_EQ(r.read(), r.expected) << r.key;
    }
}

TEST_F(GlobalValueTest, FlagsHoldOnlyWhenTheKeyHoldsOne) {
    // 2 and -1 are the telling values: a getter that tested for non-zero would report them as set,
    // but only an exact 1 counts.
    for (int stored : {0, 1, 2, -1}) {
        store().setInt("Character3", stored);
        store().setInt("RemoveAds", stored);
        store().setInt("UnlockLevel 5", stored);
        EXPECT_EQ(GlobalValue::CheckUnlockCharacter(3), stored == 1);
        EXPECT_EQ(GlobalValue::RemoveAds(), stored == 1);
        EXPECT_EQ(GlobalValue::isLevelUnlocked("Level 5"), stored == 1);
    }
}

TEST_F(GlobalValueTest, ResetBigStarsClearsAllThree) {
    // All three start as true, so a reset that missed one would leave the combined check below
    // true.
    GlobalValue::bigStar1 = GlobalValue::bigStar2 = GlobalValue::bigStar3 = true;
    GlobalValue::ResetBigStars();
    EXPECT_FALSE(GlobalValue::bigStar1 || GlobalValue::bigStar2 || GlobalValue::bigStar3);
}

// The game-over screen's reset when the extra-lives offer is declined.
class ResetValueTest : public LevelTest {};

TEST_F(ResetValueTest, ErasesTheRunsProgressAndKeepsWhatWasBoughtAndOtherModulesKeys) {
    startLevel();
    // Changed after startLevel, since the fixture sets 3. The stars eaten below are therefore
    // stored as "AteScroll41" and "AteScroll43", the names checked at the end.
    GlobalValue::levelPlaying = 4;
    GlobalValue::SavedCoins(1234);
    GlobalValue::RemoveAds(true);
    // From here to the payment key is the group that must survive the reset: coins, the ad switch,
    // unlocked and chosen characters, and keys that belong to other modules. A reset that wiped
    // the whole store would fail on these.
    store().setInt("Character2", 1);
    store().setInt("Character7", 1);
    store().setInt(GlobalValue::ChoosenCharacterID, 2);
    store().setInt(GlobalValue::ChoosenCharacterInstanceID, 77);
    store().setInt("player_local_id", 1700000000);
    for (const char* k : {"first_name", "last_name", "month_int", "year_int", "email_str"}) store().setString(k, "kept");
    store().setString("payment_unsettled_orders", "[]");

    // The second group must go. Every value differs from its default, so a key the reset skipped
    // shows up as a wrong reading.
    GlobalValue::SavedLives(2);
    GlobalValue::SavedPoints(90);
    GlobalValue::LevelPass(4);
    GlobalValue::normalBullet(40);
    GlobalValue::grenade(30);
    GlobalValue::storeGod(3);
    GlobalValue::storeShield(2);
    store().setInt(GlobalValue::Bullets, 9);
    GlobalValue::LevelStar("Level 3", 3);
    // A level name without a number: a reset that only counted through level numbers would never
    // reach this key.
    GlobalValue::LevelStar("Level ALL IN ONE", 2);
    GlobalValue::UnlockLevel("Level 3");
    GlobalValue::SetScrollLevelAte(1);
    GlobalValue::SetScrollLevelAte(3);
    GlobalValue::AutoSpawnStore("Bats", 2);

    gm().ResetValue();

    EXPECT_EQ(GlobalValue::SavedCoins(), 1234);
    EXPECT_TRUE(GlobalValue::RemoveAds());
    EXPECT_TRUE(GlobalValue::CheckUnlockCharacter(2));
    EXPECT_TRUE(GlobalValue::CheckUnlockCharacter(7));
    EXPECT_EQ(store().getInt(GlobalValue::ChoosenCharacterID), 2);
    EXPECT_EQ(store().getInt(GlobalValue::ChoosenCharacterInstanceID), 77);
    EXPECT_EQ(store().getInt("player_local_id"), 1700000000);
    for (const char* k : {"first_name", "last_name", "month_int", "year_int", "email_str"}) EXPECT_EQ(store().getString(k), "kept") << k;
    EXPECT_TRUE(store().has("payment_unsettled_orders"));

    // Erased counts read as the fresh-install defaults again, so lives go from 2 to 10 and bullets
    // from 40 to 10, not to 0.
    EXPECT_EQ(GlobalValue::SavedLives(), 10);
    EXPECT_EQ(GlobalValue::SavedPoints(), 0);
    EXPECT_EQ(GlobalValue::LevelPass(), 0);
    EXPECT_EQ(GlobalValue::normalBullet(), 10);
    EXPECT_EQ(GlobalValue::grenade(), 10);
    EXPECT_EQ(GlobalValue::storeGod(), 0);
    EXPECT_EQ(GlobalValue::storeShield(), 0);
    // Asks for the keys themselves, because a getter cannot tell a missing key from a stored
    // default. The key index has to go along with the keys it lists.
    for (const char* k : {"Bullets", "LevelStarsLevel 3", "LevelStarsLevel ALL IN ONE", "UnlockLevel 3", "AteScroll41",
                          "AteScroll43", "AutoSpawnStoreBats", "ProgressKeyIndex"})
        EXPECT_FALSE(store().has(k)) << k;
}

TEST_F(ResetValueTest, ADamagedKeyIndexIsReportedAndTheRestStillResets) {
    LogRecorder log;
    startLevel();
    // Placed after the level has started and before the LevelStar write, which is the step that
    // runs into the unreadable index and logs it.
    store().setString(GlobalValue::ProgressKeyIndex, "{not a list");
    GlobalValue::LevelStar("Level 3", 2);
    EXPECT_TRUE(log.contains("\"ProgressKeyIndex\": not a list of key names"));
    EXPECT_EQ(GlobalValue::LevelStar("Level 3"), 2) << "the write itself is not lost";
    GlobalValue::SavedLives(1);
    gm().ResetValue();
    EXPECT_EQ(GlobalValue::SavedLives(), 10);
    // Even with the index damaged before the write, the reset still finds and erases the star key.
    EXPECT_FALSE(store().has("LevelStarsLevel 3"));
}

// The settings screen.
class ResetDataTest : public LevelTest {
protected:
    // Replaces the empty "MainMenu" scene of the fixture, so Settings is there again after
    // ResetGame reloads. The ASSERT only leaves this helper; the calling test goes on. HiddenShop
    // is inactive to prove that the popup search covers inactive objects too.
    void loadSettings(bool resetRemoveAd) {
        dir.write("scenes/settings.json", R"({"objects": [
            {"name": "Settings", "components": [{"type": "ResetData", "ResetRemoveAd": )" +
                                                 std::string(resetRemoveAd ? "true" : "false") + R"(}]},
            {"name": "SoundManager", "components": [{"type": "StandInSounds"}]},
            {"name": "Shop", "components": [{"type": "StandInShopPopup"}]},
            {"name": "HiddenShop", "active": false, "components": [{"type": "StandInShopPopup"}]}]})");
        engine.scenes().setScene("MainMenu", "scenes/settings.json");
        ASSERT_TRUE(engine.scenes().load("MainMenu"));
        frames(1);
    }
    // Needs loadSettings first, as neither pointer is checked. Call it afresh after a reload,
    // because the earlier component is gone by then.
    ResetData& resetData() { return *find("Settings")->getComponent<ResetData>(); }
};

TEST_F(ResetDataTest, ResetLocksTheLevelsAgainAndThrowsAwayTheShopPopup) {
    GlobalValue::LevelPass(9);
    GlobalValue::SavedCoins(500);
    loadSettings(false);
    // Drops whatever loading the scene recorded, so the exact comparison below sees just the
    // entries made by Reset.
    events().clear();
    resetData().Reset();
    EXPECT_EQ(events(), std::vector<std::string>{"sound.Click"});
    EXPECT_EQ(GlobalValue::LevelPass(), 0);
    EXPECT_EQ(GlobalValue::SavedCoins(), 500);
    // The popups are looked for one frame after the reset, not straight after the call.
    frames(1);
    EXPECT_TRUE(scene_search::findAllInActiveScene<StandInShopPopup>().empty()) << "the hidden popup too";
}

TEST_F(ResetDataTest, ResetGameErasesEverythingButTheAdSwitchUnlessAskedToo) {
    struct Row {
        bool removeAdsBefore;
        bool resetRemoveAd;
        bool removeAdsAfter;
    };
    // The switch stays on only if it was on and its reset was not asked for: {true, false} ends
    // true, {true, true} ends false. With the switch off beforehand, the result is off either way.
    for (Row r : {Row{false, false, false}, Row{true, false, true}, Row{true, true, false}, Row{false, true, false}}) {
        SCOPED_TRACE(std::to_string(r.removeAdsBefore) + " " + std::to_string(r.resetRemoveAd));
        freshProgram();
        eng::SceneObject& holderObject = engine.activeScene().createObject("CharacterHolder");
        holderObject.addComponent<StandInHolder>();
        // Without this the holder would go away with its scene when loadSettings loads the next
        // one, and the expected UpdateUnlockCharacter entry would never appear.
        engine.keepAcrossLoads(holderObject);
        loadSettings(r.resetRemoveAd);
        GlobalValue::RemoveAds(r.removeAdsBefore);
        GlobalValue::SavedCoins(900);
        GlobalValue::LevelPass(6);
        store().setInt("Character2", 1);
        store().setInt("player_local_id", 5);
        // A Ref turns false once its object is gone, so it can be tested after the reload, when a
        // plain pointer would dangle.
        eng::Ref<ResetData> before(&resetData());
        events().clear();

        resetData().ResetGame();
        EXPECT_EQ(events(), (std::vector<std::string>{"sound.Click", "holder.UpdateUnlockCharacter"}));
        EXPECT_EQ(GlobalValue::RemoveAds(), r.removeAdsAfter);
        // The key exists in all four rows, also where the switch is off.
        EXPECT_EQ(store().has("RemoveAds"), true);
        EXPECT_EQ(GlobalValue::SavedCoins(), 200);
        EXPECT_EQ(GlobalValue::LevelPass(), 0);
        EXPECT_FALSE(GlobalValue::CheckUnlockCharacter(2));
        // Unlike ResetValue, which keeps this key, ResetGame erases it.
        EXPECT_FALSE(store().has("player_local_id"));
        frames(1);
        EXPECT_FALSE(before) << "the scene was reloaded";
        EXPECT_NE(find("Settings"), nullptr);
        // The holder outlives scene loads, so it must be removed by hand, with a frame to finish,
        // or the next row would start with two holders.
        engine.destroy(holderObject);
        frames(1);
    }
}

// The switches are not saved; a new program run starts with both on. The child run of this test
// program checks the values its statics start with.
TEST(GlobalValueProgramStart, SoundAndMusicAreOnAfterEveryProgramStart) {
    // Only the child takes this branch. It must come before freshProgram, which would overwrite
    // the initial values under test, and must return before the fork, or each child would start
    // another. These are also the values freshProgram restores by hand, so the two have to agree.
    if (std::getenv("CORE_TESTS_FRESH_RUN")) {
        EXPECT_TRUE(GlobalValue::isSound);
        EXPECT_TRUE(GlobalValue::isMusic);
        EXPECT_EQ(GlobalValue::levelPlaying, -1);
        EXPECT_TRUE(GlobalValue::isFirstOpenMainMenu);
        EXPECT_TRUE(GlobalValue::allowClickAdAgain);
        EXPECT_FALSE(GlobalValue::bigStar1 || GlobalValue::bigStar2 || GlobalValue::bigStar3);
        return;
    }
    freshProgram();
    GlobalValue::SavedCoins(321); // something in the store, so the child would see a stored switch
    GlobalValue::isSound = false;
    GlobalValue::isMusic = false;
    for (const char* k : {"isSound", "isMusic", "Sound", "Music"}) EXPECT_FALSE(eng::Store::current().has(k));

    char exe[4096];
    // readlink adds no terminator and returns -1 on failure, hence the byte held back, the check
    // on n and the '\0' written at exe[n].
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so the variable reaches the child alone and the parent's later tests
        // never see it. The exec is what gives fresh statics; a fork by itself would copy the
        // switches just turned off.
        setenv("CORE_TESTS_FRESH_RUN", "1", 1);
        execl(exe, exe, "--gtest_filter=GlobalValueProgramStart.*", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers copied from the parent, and
        // 127 makes the check on the status fail.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child's test run exits with 0 only if its checks passed, and WIFEXITED rules out an end
    // by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fresh run found a switch off";
    // A plain TEST has no TearDown, so the switches turned off above are restored here.
    freshProgram();
}

} // namespace
} // namespace test
