#pragma once
// A level scene "Level 3" loaded from a scene file, with GameManager listed first (so that at load
// it is created before the player), the stand-ins and a fresh memory store.
#include "StandIns.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "core/GameManager.h"
#include "core/GlobalValue.h"
#include "platform/assets/AssetPaths.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Store.h"

#include <string>

namespace test {

// Run-time values back to their program-start state, and a fresh store.
inline void freshProgram() {
    eng::Store::setCurrent(std::make_unique<eng::MemoryStore>());
    GlobalValue::levelPlaying = -1;
    GlobalValue::isFirstOpenMainMenu = true;
    GlobalValue::isSound = GlobalValue::isMusic = true;
    GlobalValue::allowClickAdAgain = true;
    GlobalValue::ResetBigStars();
}

class LevelTest : public EngineTest {
protected:
    TempDir dir;
    std::string previousRoot = eng::AssetPaths::root();

    // Extra objects of the level, as JSON object entries (each with a leading comma).
    std::string extraObjects;

    void SetUp() override {
        freshProgram();
        GlobalValue::levelPlaying = 3;
        events().clear();
        StandInPlayer::created = 0;
        eng::AssetPaths::setRoot(dir.str());
        dir.write("templates/FloatingText.json",
                  R"({"name": "FloatingText", "components": [{"type": "StandInFloatingText"}]})");
        dir.write("scenes/MainMenu.json", R"({"objects": []})");
        engine.scenes().setScene("MainMenu", "scenes/MainMenu.json");
    }
    void TearDown() override {
        eng::AssetPaths::setRoot(previousRoot);
        freshProgram();
    }

    void loadLevel(const std::string& playerFields = "") {
        dir.write("scenes/level3.json", R"({"objects": [
            {"name": "GameManager", "components": [{"type": "GameManager", "FloatingText": "templates/FloatingText.json"}]},
            {"name": "Player", "tag": "Player", "position": [2, 1, 0], "rotation": 0,
             "components": [{"type": "StandInPlayer")" + playerFields + R"(}]},
            {"id": "canvas", "name": "Canvas"},
            {"name": "Menu", "components": [{"type": "StandInMenu", "canvas": "canvas"}]},
            {"name": "LevelManager", "components": [{"type": "StandInLevelRules"}]},
            {"name": "SoundManager", "components": [{"type": "StandInSounds"}]},
            {"name": "Input", "components": [{"type": "StandInInput"}]},
            {"name": "Camera", "components": [{"type": "StandInCamera"}]},
            {"name": "Enemy", "components": [{"type": "Ear"}]},
            {"id": "cp", "name": "Checkpoint", "position": [40, 3, 0]})" +
                                               extraObjects + R"(
        ]})");
        engine.scenes().setScene("Level 3", "scenes/level3.json");
        ASSERT_TRUE(engine.scenes().load("Level 3"));
    }

    // Loads the level, lets its first frame pass and starts it as the in-level menu does.
    void startLevel(const std::string& playerFields = "") {
        loadLevel(playerFields);
        frames(1);
        gm().StartGame();
    }

    void seconds(float s) { frames(int(s * 60 + 0.5f)); }

    GameManager& gm() { return *GameManager::Instance(); }
    StandInPlayer& player() { return *dynamic_cast<StandInPlayer*>(gm().Player.get()); }
    eng::SceneObject* find(const std::string& name) { return engine.activeScene().find(name); }
    std::vector<StandInPlayer*> livePlayers() { return engine.findObjectsOfType<StandInPlayer>(); }
};

} // namespace test
