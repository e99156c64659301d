#pragma once
// The saved progress and the run-time values shared between scenes. Every stored value is read
// from and written to eng::Store::current() at once: there is no cache, no batching and no flush.
// A read of an absent key returns the key's default and creates nothing.
//
// Properties come as an overloaded pair: GlobalValue::SavedCoins() reads, SavedCoins(n) writes.
#include <cstdint>
#include <string>
#include <string_view>

class GlobalValue {
public:
    GlobalValue() = delete;

    // Key names that other code reads or writes directly.
    static constexpr const char* Coins = "Coins";
    static constexpr const char* Lives = "Lives";
    static constexpr const char* Points = "Points";
    static constexpr const char* Bullets = "Bullets";
    static constexpr const char* Character = "Character";
    static constexpr const char* ChoosenCharacterID = "choosenCharacterID";
    static constexpr const char* ChoosenCharacterInstanceID = "ChoosenCharacterInstanceID";

    // Run-time values: not saved, back to these at every program start.
    static inline int32_t levelPlaying = -1; // the level chosen on the map; -1 when opened any other way
    static inline bool isFirstOpenMainMenu = true;
    static inline bool isSound = true;
    static inline bool isMusic = true;
    static inline bool allowClickAdAgain = true;
    // Big stars (scrolls) collected in the running level; kept for good only when it is finished.
    static inline bool bigStar1 = false;
    static inline bool bigStar2 = false;
    static inline bool bigStar3 = false;

    // The wallet, lives, the saved point total and the highest level finished. Read as stored,
    // also below 0.
    static int32_t SavedCoins();
    static void SavedCoins(int32_t value);
    static int32_t SavedLives();
    static void SavedLives(int32_t value);
    static int32_t SavedPoints();
    static void SavedPoints(int32_t value);
    static int32_t LevelPass();
    static void LevelPass(int32_t value);

    // Counts that never read below 0.
    static int32_t normalBullet();
    static void normalBullet(int32_t value);
    static int32_t grenade();
    static void grenade(int32_t value);
    static int32_t storeGod();
    static void storeGod(int32_t value);
    static int32_t storeShield();
    static void storeShield(int32_t value);
    // The shield button's charges share the bullets' count.
    static int32_t shieldBullet();
    static void shieldBullet(int32_t value);

    static bool RemoveAds();
    static void RemoveAds(bool value);

    // Per level, by the level's scene name ("Level 3").
    static void LevelStar(std::string_view level, int32_t stars);
    static int32_t LevelStar(std::string_view level);
    static void UnlockLevel(std::string_view level);
    static bool isLevelUnlocked(std::string_view level);

    // Big star scrollID (1..3), of the level being played or of any level by number.
    static void SetScrollLevelAte(int32_t scrollID);
    static bool IsScrollLevelAte(int32_t scrollID);
    static bool IsScrollLevelAte(int32_t level, int32_t scrollID);

    // Character number ID (1-based) was unlocked.
    static bool CheckUnlockCharacter(int32_t ID);

    // An enemy spawner's counter, by the spawner's id.
    static void AutoSpawnStore(std::string_view ID, int32_t current);
    static int32_t AutoSpawnGet(std::string_view ID);

    static void ResetBigStars();

    // Erases the progress of the run: levels reached, stars, unlock marks, collected big stars,
    // lives, bullets, grenades, stored power-ups, points and spawner counters. Keeps the wallet,
    // the ad switch, the characters owned and picked, and every key this class does not own
    // (the payment module's among them).
    static void ResetProgress();

    // The stored keys, as composed from their parts.
    static std::string LevelStarsKey(std::string_view level);
    static std::string UnlockKey(std::string_view level);
    static std::string ScrollKey(int32_t level, int32_t scrollID);
    static std::string CharacterKey(int32_t ID);
    static std::string AutoSpawnKey(std::string_view ID);

    // Where the keys composed from level names, level numbers and spawner ids are listed, so that
    // ResetProgress can find them (the store cannot list its keys).
    static constexpr const char* ProgressKeyIndex = "ProgressKeyIndex";
};
