#pragma once
// A level built in code on a real engine with a fixed frame of 1/60 s: flat ground of physics
// colliders (its top at y = 0, from x = -50 to `groundRight`), the player standing on it at the
// origin, the game and level managers, the keyboard and the input router. startLevel() lets the
// first frame pass and starts the game as the in-level menu does.
#include "PlayerStandIns.h"
#include "platform/PhysicsFixture.h"

#include "core/GameManager.h"
#include "core/GlobalValue.h"
#include "core/LevelManager.h"
#include "physics/Controller2D.h"
#include "player/ControllerInput.h"
#include "player/DefaultValueKeyboard.h"
#include "player/Player.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Store.h"

#include <algorithm>

namespace test {

class PlayerTest : public PhysicsTest {
protected:
    eng::Input keyboardInput{engine};
    eng::Audio audio{true, engine};
    Player* player = nullptr;
    Controller2D* controller = nullptr;
    ControllerInput* router = nullptr;
    DefaultValueKeyboard* keys = nullptr;
    float groundRight = 50;

    void SetUp() override {
        eng::Store::setCurrent(std::make_unique<eng::MemoryStore>());
        GlobalValue::levelPlaying = -1;
        GlobalValue::isSound = true;
    }
    void TearDown() override { eng::Store::setCurrent(std::make_unique<eng::MemoryStore>()); }

    eng::BoxCollider& ground(eng::Vec2 min, eng::Vec2 max, const char* name = "Ground") {
        return box(name, (min + max) * 0.5f, max - min, layer("Ground"));
    }
    eng::BoxCollider& zone(const char* tag, eng::Vec2 min, eng::Vec2 max) {
        eng::BoxCollider& c = box(tag, (min + max) * 0.5f, max - min, layer("Default"), true);
        c.gameObject().setTag(tag);
        return c;
    }

    // The level; `before` adds objects that must exist before the player (zones it starts in).
    void buildLevel(eng::Vec2 playerAt = {0, 0}) {
        ground({-50, -1}, {groundRight, 0});
        eng::SceneObject& p = at("Player", playerAt, layer("Player"));
        p.setTag("Player");
        p.addComponent<eng::BoxCollider>().setSizeAndOffset({0.7f, 1.1f}, {0, 0.55f});
        kinematic(p);
        controller = &p.addComponent<Controller2D>();
        controller->collisionMask = mask({"Ground", "Platform"});
        controller->collisionMaskHorizontal = controller->collisionMask;
        p.addComponent<eng::Animator>();
        player = &p.addComponent<Player>();
        object("GameManager").addComponent<GameManager>();
        object("LevelManager").addComponent<LevelManager>().useTimer = false;
        keys = &object("Keyboard").addComponent<DefaultValueKeyboard>();
        router = &object("Controls").addComponent<ControllerInput>();
    }
    void startLevel(eng::Vec2 playerAt = {0, 0}) {
        buildLevel(playerAt);
        frames(1);
        GameManager::Instance()->StartGame();
        frames(2); // settle on the ground
    }

    eng::Vec2 feet() const { return player->transform().position().xy(); }
    GameState state() const { return GameManager::Instance()->State; }

    void key(eng::InputEvent::Type type, const char* name) {
        eng::InputEvent e;
        e.type = type;
        e.key = eng::Input::keyFromName(name);
        keyboardInput.queue(e);
    }
    void press(const char* name) { key(eng::InputEvent::Type::KeyDown, name); }
    void release(const char* name) { key(eng::InputEvent::Type::KeyUp, name); }

    // Frames until the player starts falling; the highest point its feet reached above `from`.
    struct Rise {
        float height = 0;
        float seconds = 0;
    };
    Rise riseUntilApex(float from, int maxFrames = 240) {
        Rise r;
        for (int i = 0; i < maxFrames; ++i) {
            frames(1);
            const float h = feet().y - from;
            if (h > r.height) {
                r.height = h;
                r.seconds = float(i + 1) * kFrame;
            }
            if (player->velocity.y < 0) break;
        }
        return r;
    }
};

} // namespace test
