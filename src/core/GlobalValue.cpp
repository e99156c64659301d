/*
 * Maps typed getters and setters onto entries of the current store, with a default for each read.
 * Fixed keys are written directly, while the keys built here from level names, level numbers and
 * spawner ids are written through setIndexedInt, which also lists them in a JSON array under
 * ProgressKeyIndex. ResetProgress erases a fixed set of keys plus whatever that array names, so a
 * new composed key that a reset should erase has to be written the same way.
 */
#include "core/GlobalValue.h"

#include "platform/log/Log.h"
#include "platform/store/Store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kLevelReached = "LevelReached";
constexpr const char* kRemoveAds = "RemoveAds";
constexpr const char* kNormalBullet = "normalBullet";
constexpr const char* kGrenade = "grenade";
constexpr const char* kStoreGod = "storeGod";
constexpr const char* kStoreShield = "storeShield";
constexpr int32_t kAutoSpawnDefault = 9999;

eng::Store& store() { return eng::Store::current(); }

// The floor applies to the read only: with -3 stored this returns 0, so adding 5 through getter
// and setter stores 5, not 2.
int32_t count(const char* key, int32_t fallback) { return std::max(0, store().getInt(key, fallback)); }

// The progress keys composed from names and numbers, as listed in the index.
std::vector<std::string> indexedKeys() {
    if (!store().has(GlobalValue::ProgressKeyIndex)) return {};
    // With exceptions turned off, malformed text yields a discarded value, which is not an array
    // and so ends in the error below with an empty list.
    auto doc = nlohmann::json::parse(store().getString(GlobalValue::ProgressKeyIndex), nullptr, false);
    std::vector<std::string> keys;
    if (doc.is_array())
        for (const auto& k : doc)
            if (k.is_string()) keys.push_back(k.get<std::string>());
    // Entries that are not strings were skipped above, so a size difference reveals them: ["a", 5]
    // returns one key out of two and logs the error.
    if (!doc.is_array() || keys.size() != doc.size())
        eng::Log::error("store key \"{}\": not a list of key names; the keys it lost are not erased by a progress reset",
                        GlobalValue::ProgressKeyIndex);
    return keys;
}

void setIndexedInt(const std::string& key, int32_t value) {
    store().setInt(key, value);
    auto keys = indexedKeys();
    // A key already listed is not added again, so the list is rewritten only when it grows.
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
    keys.push_back(key);
    // After an unreadable list, keys holds just the new key here, and this write replaces the bad
    // text with a valid array.
    store().setString(GlobalValue::ProgressKeyIndex, nlohmann::json(keys).dump());
}

} // namespace

int32_t GlobalValue::SavedCoins() { return store().getInt(Coins, 200); }
void GlobalValue::SavedCoins(int32_t value) { store().setInt(Coins, value); }
// With nothing stored, the first life lost is counted from 10 and stores 9.
int32_t GlobalValue::SavedLives() { return store().getInt(Lives, 10); }
void GlobalValue::SavedLives(int32_t value) { store().setInt(Lives, value); }
int32_t GlobalValue::SavedPoints() { return store().getInt(Points, 0); }
void GlobalValue::SavedPoints(int32_t value) { store().setInt(Points, value); }
int32_t GlobalValue::LevelPass() { return store().getInt(kLevelReached, 0); }
void GlobalValue::LevelPass(int32_t value) { store().setInt(kLevelReached, value); }

int32_t GlobalValue::normalBullet() { return count(kNormalBullet, 10); }
void GlobalValue::normalBullet(int32_t value) { store().setInt(kNormalBullet, value); }
int32_t GlobalValue::grenade() { return count(kGrenade, 10); }
void GlobalValue::grenade(int32_t value) { store().setInt(kGrenade, value); }
int32_t GlobalValue::storeGod() { return count(kStoreGod, 0); }
void GlobalValue::storeGod(int32_t value) { store().setInt(kStoreGod, value); }
int32_t GlobalValue::storeShield() { return count(kStoreShield, 0); }
void GlobalValue::storeShield(int32_t value) { store().setInt(kStoreShield, value); }
// Going through normalBullet keeps its default of 10 and its floor of 0 for the shield too.
int32_t GlobalValue::shieldBullet() { return normalBullet(); }
void GlobalValue::shieldBullet(int32_t value) { normalBullet(value); }

bool GlobalValue::RemoveAds() { return store().getInt(kRemoveAds, 0) == 1; }
void GlobalValue::RemoveAds(bool value) { store().setInt(kRemoveAds, value ? 1 : 0); }

std::string GlobalValue::LevelStarsKey(std::string_view level) { return "LevelStars" + std::string(level); }
std::string GlobalValue::UnlockKey(std::string_view level) { return "Unlock" + std::string(level); }
// The numbers are joined without a separator: level 12 with star 3 gives "AteScroll123". This
// stays unambiguous only while scrollID has one digit.
std::string GlobalValue::ScrollKey(int32_t level, int32_t scrollID) {
    return "AteScroll" + std::to_string(level) + std::to_string(scrollID);
}
std::string GlobalValue::CharacterKey(int32_t ID) { return Character + std::to_string(ID); }
std::string GlobalValue::AutoSpawnKey(std::string_view ID) { return "AutoSpawnStore" + std::string(ID); }

void GlobalValue::LevelStar(std::string_view level, int32_t stars) { setIndexedInt(LevelStarsKey(level), stars); }
int32_t GlobalValue::LevelStar(std::string_view level) { return store().getInt(LevelStarsKey(level), 0); }
void GlobalValue::UnlockLevel(std::string_view level) { setIndexedInt(UnlockKey(level), 1); }
bool GlobalValue::isLevelUnlocked(std::string_view level) { return store().getInt(UnlockKey(level), 0) == 1; }

// With levelPlaying at -1, star 1 is stored under "AteScroll-11", apart from the numbered levels.
void GlobalValue::SetScrollLevelAte(int32_t scrollID) { setIndexedInt(ScrollKey(levelPlaying, scrollID), 1); }
bool GlobalValue::IsScrollLevelAte(int32_t scrollID) { return IsScrollLevelAte(levelPlaying, scrollID); }
bool GlobalValue::IsScrollLevelAte(int32_t level, int32_t scrollID) {
    return store().getInt(ScrollKey(level, scrollID), 0) == 1;
}

bool GlobalValue::CheckUnlockCharacter(int32_t ID) { return store().getInt(CharacterKey(ID), 0) == 1; }

void GlobalValue::AutoSpawnStore(std::string_view ID, int32_t current) { setIndexedInt(AutoSpawnKey(ID), current); }
// An id without an entry reads as 9999, which keeps a stored 0 distinct from no entry.
int32_t GlobalValue::AutoSpawnGet(std::string_view ID) { return store().getInt(AutoSpawnKey(ID), kAutoSpawnDefault); }

void GlobalValue::ResetBigStars() { bigStar1 = bigStar2 = bigStar3 = false; }

void GlobalValue::ResetProgress() {
    // Key by key rather than erase-all-and-restore: a stop half-way then leaves a partial reset,
    // never a lost wallet, and keys of other modules are never touched.
    for (const char* key : {Lives, Points, kLevelReached, kNormalBullet, kGrenade, kStoreGod, kStoreShield, Bullets})
        store().remove(key);
    for (const auto& key : indexedKeys()) store().remove(key);
    // The list goes last: if a reset stops earlier, it still names the composed keys and the next
    // reset can finish the job.
    store().remove(ProgressKeyIndex);
}
