// Objects that change the level camera as the player passes: a camera gate and a zoom zone.
#include "CameraFixture.h"

#include "level/ResetBoundCamera.h"
#include "level/ZoomZone.h"
#include "platform/scene/Engine.h"

#include <functional>

namespace test {
namespace {

class CameraZoneTest : public CameraTest {
protected:
    // A trigger zone of the given size standing on the ground line, centred on x.
    template <class T> T& zone(const std::string& name, float x, eng::Vec2 size) {
        eng::SceneObject& o = object(name);
        o.transform().setPosition({x, size.y / 2, 0});
        auto& box = o.addComponent<eng::BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        return o.addComponent<T>();
    }
    bool runUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < int(maxSeconds * 60); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
};

class CameraGate : public CameraZoneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CameraGate, PassedLeftToRightItShutsTheViewIntoTheStretchBeyond) {
    const bool canUseAgain = GetParam();
    playerStart = {20, 2};
    buildLevel();
    auto& gate = zone<ResetBoundCamera>("Gate", 30, {1, 10});
    gate.canUseAgain = canUseAgain;
    eng::Ref<ResetBoundCamera> gateRef = &gate;
    frames(1);

    player->inputX = 1;
    ASSERT_TRUE(runUntil([&] { return gate.isPrimed(); }, 3));
    EXPECT_EQ(gate.moveDir, ResetBoundCamera::MOVEDIR::Left2Right);
    EXPECT_FLOAT_EQ(gate.leftPoint, 28);
    EXPECT_FLOAT_EQ(gate.rightPoint, 30 + gate.distanceLocalRight);
    EXPECT_FALSE(gate.isActive);

    // Out on the far side: the limits slide right while the player waits.
    ASSERT_TRUE(runUntil([&] { return gate.isActive; }, 3));
    frames(2);
    EXPECT_FALSE(player->isPlaying);
    const float stoppedAt = playerX();
    const float minMidway = cam->_min.x;
    EXPECT_LT(minMidway, 28);
    frames(3); // still pushing right, held where it is
    EXPECT_FLOAT_EQ(playerX(), stoppedAt);
    EXPECT_NEAR(cam->_min.x, minMidway + 3 * gate.slideSpeed / 60, 1e-3f);

    player->inputX = 0;
    ASSERT_TRUE(runUntil([&] { return !gateRef || !gate.isActive; }, 5));
    frames(1);
    EXPECT_TRUE(player->isPlaying);
    EXPECT_FLOAT_EQ(cam->_min.x, 28);
    EXPECT_FLOAT_EQ(cam->_max.x, 45);
    EXPECT_FLOAT_EQ(cam->_min.y, boundsMin.y); // the gate moves only the sides
    EXPECT_FLOAT_EQ(cam->_max.y, boundsMax.y);
    // What the player reads as its walls.
    ILevelBounds* walls = engine.findObjectOfType<ILevelBounds>();
    ASSERT_NE(walls, nullptr);
    EXPECT_FLOAT_EQ(walls->BoundsMin().x, 28);
    EXPECT_FLOAT_EQ(walls->BoundsMax().x, 45);
    EXPECT_NEAR(cameraPosition().x - kHalfWidth, 28, 1e-3f);
    EXPECT_EQ(bool(gateRef), canUseAgain);

    player->inputX = -1;
    if (canUseAgain) {
        // Armed again: coming back through it from the right chooses the other direction.
        ASSERT_TRUE(runUntil([&] { return gate.isPrimed(); }, 1));
        EXPECT_EQ(gate.moveDir, ResetBoundCamera::MOVEDIR::Right2Left);
        EXPECT_FLOAT_EQ(gate.leftPoint, 30 - gate.distanceLocalLeft);
        EXPECT_FLOAT_EQ(gate.rightPoint, 32);
    } else {
        // Walking back past the gate, the view stays at the new left limit.
        seconds(1);
        EXPECT_LT(playerX(), 26);
        EXPECT_NEAR(cameraPosition().x - kHalfWidth, 28, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(UseAgain, CameraGate, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Kept" : "Removed"); });

TEST_F(CameraZoneTest, AZoomZoneHoldsItsZoomWhileThePlayerStaysAndLetsGoWhenItLeaves) {
    playerStart = {20, 2};
    buildLevel();
    auto& zoom = zone<ZoomZone>("ZoomZone", 30, {4, 10});
    frames(1);

    walkTo(30, 1);
    seconds(0.1f);
    EXPECT_TRUE(zoom.isZooming);
    EXPECT_TRUE(cam->isZooming);
    EXPECT_FLOAT_EQ(cam->ZoomSize, 2.5f);

    seconds(3); // standing inside: the size keeps easing towards the zone's, by zoomSpeed
    EXPECT_TRUE(cam->isZooming);
    EXPECT_GT(camera->orthographicSize, 2.5f);
    EXPECT_LT(camera->orthographicSize, 2.7f);

    walkTo(40, 1);
    seconds(0.1f);
    EXPECT_FALSE(zoom.isZooming);
    EXPECT_FALSE(cam->isZooming);
    seconds(0.5f); // the normal rule: back to the starting size, fast
    EXPECT_NEAR(camera->orthographicSize, kSize, 1e-3f);
}

} // namespace
} // namespace test
