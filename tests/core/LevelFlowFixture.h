#pragma once
// A level "Level 3" with the real LevelManager and SoundManager (generated sounds on the silent,
// recording audio backend), GameManager, the stand-in player, menu and input router, two
// checkpoints and the finish flag. Time runs in quarter-second frames, so whole seconds fall on
// frame edges and tests keep clear of them by half a frame.
#include "LevelFixture.h"

#include "core/CheckPoint.h"
#include "core/GameFinishFlag.h"
#include "core/LevelManager.h"
#include "core/SoundManager.h"
#include "TriggerToucher.h"
#include "platform/audio/Audio.h"
#include "platform/physics/PhysicsWorld.h"

#include <string>

namespace test {

class LevelFlowTest : public LevelTest {
protected:
    static constexpr float kStep = 0.25f;
    eng::Audio audio{true, engine};
    eng::PhysicsWorld physics{engine};
    static constexpr const char* kTrigger = R"({"type": "BoxCollider", "isTrigger": true, "size": [1, 3]})";

    // levelFields: extra fields of the LevelManager, each with a leading comma.
    void loadFlowLevel(const std::string& levelFields = "") {
        dir.write("scenes/flow.json", R"({"objects": [
            {"name": "GameManager", "components": [{"type": "GameManager"}]},
            {"name": "Player", "tag": "Player", "position": [2, 1, 0], "components": [{"type": "StandInPlayer"},
                {"type": "Rigidbody", "bodyType": "Kinematic"}, {"type": "BoxCollider", "size": [1, 2]},
                {"type": "TriggerToucher"}]},
            {"name": "Menu", "components": [{"type": "StandInMenu"}]},
            {"name": "LevelManager", "components": [{"type": "LevelManager",
                "soundTimeLess": "time_warning", "soundTimeUp": "time_up")" + levelFields + R"(}]},
            {"name": "SoundManager", "components": [{"type": "SoundManager", "musicsGame": "music_level",
                "soundCheckpoint": "checkpoint", "soundGamefinish": "level_finish", "soundGameover": "game_over",
                "soundClick": "click"}]},
            {"name": "Input", "components": [{"type": "StandInInput"}]},
            {"name": "Ear", "components": [{"type": "Ear"}]},
            {"name": "CheckPoint A", "position": [20, 2, 0], "components": [{"type": "CheckPoint"}, )" + kTrigger + R"(]},
            {"name": "CheckPoint B", "position": [40, 3, 0], "components": [{"type": "CheckPoint"}, )" + kTrigger + R"(]},
            {"name": "Flag", "position": [60, 1, 0], "components": [
                {"type": "SpriteRenderer", "sprite": "art/objects#finish/off"},
                {"type": "GameFinishFlag", "checkedImage": "art/objects#finish/on"}, )" + kTrigger + R"(]}
        ]})");
        engine.scenes().setScene("Level 3", "scenes/flow.json");
        ASSERT_TRUE(engine.scenes().load("Level 3"));
    }

    // Loads the level, lets its first frame pass and starts it as the in-level menu does.
    void startFlowLevel(const std::string& levelFields = "") {
        loadFlowLevel(levelFields);
        engine.tick(kStep);
        audio.clearRecords();
        gm().StartGame();
    }

    // Game time in quarter-second frames.
    void run(float s) {
        for (int i = 0, n = int(s / kStep + 0.5f); i < n; ++i) engine.tick(kStep);
    }

    // Puts the current player at x (on the level's line), as its movement would.
    void walkTo(float x) { player().gameObject().transform().setPosition({x, 2, 0}); }

    LevelManager& level() { return *LevelManager::Instance(); }
    CheckPoint& checkpoint(const char* name) { return *find(name)->getComponent<CheckPoint>(); }
    GameFinishFlag& flag() { return *find("Flag")->getComponent<GameFinishFlag>(); }
    int played(const char* clip) const { return audio.playCount(clip); }
    // The current player's kills, by the journal of its copy.
    int kills() const {
        int n = 0;
        for (auto& e : events())
            if (e.size() > 5 && e.compare(e.size() - 5, 5, ".Kill") == 0) ++n;
        return n;
    }
};

} // namespace test
