// The level camera following the player: look-ahead and its freeze, the idle zoom, the clamp to
// bounds narrower than the view, and picking up the respawned player.
#include "CameraFixture.h"

#include "platform/scene/Engine.h"

namespace test {
namespace {

float lookAhead(const CameraFollow& c) { return c.transform().position().x - c.focusArea.centre.x; }

class LookAhead : public CameraTest, public ::testing::WithParamInterface<float> {};

TEST_P(LookAhead, HoldingADirectionPutsTheViewItsDistanceAheadOfTheFocusBox) {
    const float direction = GetParam();
    playerStart = {direction > 0 ? 10.0f : 90.0f, 2};
    buildLevel();
    cam->lookAheadDstX = 4;
    cam->lookSmoothTimeX = 0.2f;
    frames(1);

    player->inputX = direction;
    seconds(3);
    EXPECT_FLOAT_EQ(cam->targetLookAheadX, 4 * direction);
    EXPECT_NEAR(lookAhead(*cam), 4 * direction, 0.01f);
    // The focus box is pushed along: the player stays at its leading edge.
    EXPECT_NEAR(direction > 0 ? cam->focusArea.right : cam->focusArea.left, playerX() + 0.5f * direction, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(BothWays, LookAhead, ::testing::Values(1.0f, -1.0f));

TEST_F(CameraTest, LettingGoWhileStillPushedFreezesTheLookAheadAQuarterOfTheWayOnce) {
    buildLevel();
    cam->lookAheadDstX = 4;
    cam->lookSmoothTimeX = 0.5f;
    frames(1);
    player->inputX = 1;
    seconds(0.25f);
    const float before = cam->currentLookAheadX;
    ASSERT_GT(before, 0.5f);
    ASSERT_LT(before, 3.5f);

    // Carried on (a slide, a conveyor) with nothing held: the box is still pushed right.
    player->inputX = 0;
    player->pushX = 6;
    frames(1);
    const float frozen = before + (4 - before) / 4;
    EXPECT_TRUE(cam->lookAheadStopped);
    EXPECT_FLOAT_EQ(cam->targetLookAheadX, frozen);

    seconds(3); // pushed all the while: not recomputed from the look-ahead reached meanwhile
    EXPECT_FLOAT_EQ(cam->targetLookAheadX, frozen);
    EXPECT_NEAR(lookAhead(*cam), frozen, 0.01f);

    player->inputX = 1; // pushing again lifts the freeze
    frames(1);
    EXPECT_FALSE(cam->lookAheadStopped);
    EXPECT_FLOAT_EQ(cam->targetLookAheadX, 4);
}

// ---------------------------------------------------------------- zoom

struct Wake {
    const char* name;
    bool byKey; // else by walking
};

class IdleZoom : public CameraTest, public ::testing::WithParamInterface<Wake> {};

TEST_P(IdleZoom, StandingStillZoomsInToEightyPercentAndAnyInputZoomsOutThreeTimesFaster) {
    buildLevel();
    cam->allowZoomInZoomOut = true;
    frames(1); // the state is Playing from here on
    ASSERT_FLOAT_EQ(cam->maxSize, kSize);
    ASSERT_FLOAT_EQ(cam->minSize, kSize * 0.8f);

    int waited = 0;
    while (cam->timeCounting < cam->timeDelay && waited < 400) {
        EXPECT_FLOAT_EQ(camera->orthographicSize, kSize);
        frames(1);
        ++waited;
    }
    EXPECT_NEAR(waited / 60.0f, 3, 0.05f);
    // The frame the delay is reached: speed x frame time of the way to the small size.
    EXPECT_NEAR(camera->orthographicSize, kSize + (3.2f - kSize) * 10 / 60.0f, 1e-4f);
    seconds(2);
    EXPECT_NEAR(camera->orthographicSize, 3.2f, 1e-3f);

    if (GetParam().byKey) holdKey(eng::Input::keyFromName("a"), true);
    else player->inputX = 1;
    frames(1);
    EXPECT_FLOAT_EQ(cam->timeCounting, 0);
    EXPECT_NEAR(camera->orthographicSize, 3.2f + (kSize - 3.2f) * 30 / 60.0f, 1e-4f);
    frames(20);
    EXPECT_NEAR(camera->orthographicSize, kSize, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Wakes, IdleZoom, ::testing::Values(Wake{"Key", true}, Wake{"Walk", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, NoIdleZoomUnlessTheLevelAllowsIt) {
    buildLevel();
    frames(1);
    seconds(6);
    EXPECT_GE(cam->timeCounting, 5.9f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, kSize);
}

// ---------------------------------------------------------------- bounds

struct NarrowCase {
    float playerX;
    float cameraX;
};

class NarrowBounds : public CameraTest, public ::testing::WithParamInterface<NarrowCase> {};

// Bounds 10 wide, the view 14.2: the clamp's lower limit (7.11) lies above its upper one (2.89).
TEST_P(NarrowBounds, TheCameraSitsAtTheLowerLimitBelowItElseAtTheUpperOne) {
    boundsMax = {10, 20};
    playerStart = {GetParam().playerX, 2};
    buildLevel();
    frames(2);
    EXPECT_GT(cam->_min.x + cam->CameraHalfWidth(), cam->_max.x - cam->CameraHalfWidth());
    EXPECT_NEAR(cameraPosition().x, GetParam().cameraX, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Sides, NarrowBounds,
                         ::testing::Values(NarrowCase{3, CameraTest::kHalfWidth}, NarrowCase{7, CameraTest::kHalfWidth},
                                           NarrowCase{8, 10 - CameraTest::kHalfWidth}));

TEST_F(CameraTest, WithoutBoundsTheCameraSaysSoAndStaysPut) {
    LogRecorder log;
    buildLevel();
    cam->Bounds = nullptr;
    player->inputX = 1;
    frames(30);
    EXPECT_TRUE(log.contains("no camera bounds"));
    EXPECT_FALSE(cam->isFollowing);
    EXPECT_FLOAT_EQ(cameraPosition().x, 10);
    // The player is not walled in at the origin by limits that were never set.
    EXPECT_LT(cam->BoundsMin().x, -1e30f);
    EXPECT_GT(cam->BoundsMax().y, 1e30f);
}

// ---------------------------------------------------------------- respawn

TEST_F(CameraTest, ARespawnedPlayerIsPickedUpFromTheGameManager) {
    buildLevel();
    eng::SceneObject& checkpoint = object("Checkpoint");
    checkpoint.transform().setPosition({40, 2, 0});
    gm->currentCheckpoint = &checkpoint;
    frames(2);
    ASSERT_EQ(gm->State, GameState::Playing);
    eng::Ref<eng::SceneObject> old = cam->targetObject();
    ASSERT_EQ(old.get(), playerObject);

    gm->GameOver();
    for (int i = 0; i < 200 && old; ++i) frames(1); // the old player is gone at the respawn frame's end
    ASSERT_FALSE(old);
    frames(1);
    ASSERT_NE(gm->playerObject(), nullptr);
    EXPECT_EQ(cam->targetObject(), gm->playerObject());
    EXPECT_NEAR(cameraPosition().x, 40, 1.0f); // inside the focus box, pushed over to the new player

    auto* fresh = gm->playerObject()->getComponent<CameraTestPlayer>();
    fresh->inputX = 1;
    seconds(1);
    EXPECT_NEAR(cam->focusArea.right, gm->playerObject()->transform().position().x + 0.5f, 1e-3f);
}

} // namespace
} // namespace test
