#pragma once
// A level built in code for camera tests: the player (CameraTestPlayer, a 1 x 2 box standing at
// `playerStart`), the level camera (CameraFollow on the main camera, orthographic size 4, a
// 16:9 screen, so half the view is 64/9 units wide), its bounds box and a real GameManager,
// which makes the state Playing one frame after the level is built. Physics and input are real;
// the frame time is 1/60 s and the random generator has the engine's fixed seed.
#include "CameraTestPlayer.h"
#include "support/EngineFixture.h"

#include "core/GameManager.h"
#include "core/GlobalValue.h"
#include "level/CameraFollow.h"
#include "physics/Controller2D.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Store.h"

#include <memory>

namespace test {

class CameraTest : public EngineTest {
public:
    static constexpr float kSize = 4;
    static constexpr float kHalfWidth = kSize * 16.0f / 9.0f;

protected:
    eng::PhysicsWorld world{engine};
    eng::Input input{engine};
    eng::Vec2 playerStart{10, 2};
    eng::Vec2 boundsMin{0, 0}, boundsMax{100, 20};

    eng::SceneObject* playerObject = nullptr;
    CameraTestPlayer* player = nullptr;
    CameraFollow* cam = nullptr;
    eng::Camera* camera = nullptr;
    GameManager* gm = nullptr;

    void SetUp() override {
        eng::Store::setCurrent(std::make_unique<eng::MemoryStore>());
        GlobalValue::levelPlaying = -1; // a level that costs no lives
        eng::Screen::setSize(1280, 720);
    }
    void TearDown() override { eng::Store::setCurrent(std::make_unique<eng::MemoryStore>()); }

    // The player first: GameManager finds it and copies it as the respawn template when created.
    // The camera's tuning may be changed before the first frame, when it starts.
    void buildLevel() {
        playerObject = &object("Player");
        playerObject->setTag("Player");
        playerObject->transform().setPosition({playerStart.x, playerStart.y, 0});
        playerObject->addComponent<eng::BoxCollider>().setSizeAndOffset({1, 2}, {0, 1});
        playerObject->addComponent<eng::Rigidbody>().setBodyType(eng::BodyType::Kinematic);
        playerObject->addComponent<Controller2D>();
        player = &playerObject->addComponent<CameraTestPlayer>();

        eng::SceneObject& bounds = object("CameraBounds");
        bounds.transform().setPosition({(boundsMin.x + boundsMax.x) / 2, (boundsMin.y + boundsMax.y) / 2, 0});
        auto& box = bounds.addComponent<eng::BoxCollider>();
        box.setSize(boundsMax - boundsMin);
        box.setEnabled(false); // only its rectangle matters

        eng::SceneObject& camObject = object("Main Camera");
        camObject.setTag("MainCamera");
        camObject.transform().setPosition({playerStart.x, playerStart.y, CameraFollow::kCameraZ});
        camera = &camObject.addComponent<eng::Camera>();
        camera->orthographicSize = kSize;
        cam = &camObject.addComponent<CameraFollow>();
        cam->Bounds = &box;
        cam->focusAreaSize = {2, 3};

        gm = &object("GameManager").addComponent<GameManager>();
    }

    eng::Vec3 cameraPosition() const { return cam->transform().position(); }
    float playerX() const { return playerObject->transform().position().x; }
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }
    void holdKey(eng::KeyCode key, bool down) {
        eng::InputEvent e;
        e.type = down ? eng::InputEvent::Type::KeyDown : eng::InputEvent::Type::KeyUp;
        e.key = key;
        input.queue(e);
    }
    // Walks in the direction until the player's x passes `x` (or the time runs out).
    void walkTo(float x, float direction, float maxSeconds = 20) {
        player->inputX = direction;
        for (int i = 0; i < int(maxSeconds * 60) && (direction > 0 ? playerX() < x : playerX() > x); ++i) frames(1);
        player->inputX = 0;
    }
};

} // namespace test
