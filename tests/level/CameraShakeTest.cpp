// A shake jitters its target and leaves it where the last jitter put it.
#include "support/EngineFixture.h"

#include "level/CameraShake.h"

namespace test {
namespace {

// The distance is taken from the starting point, not from the previous frame, so jitters that
// piled up on one another would soon break the shrinking bound.
TEST_F(EngineTest, AShakeEndsWhereItsLastJitterLeftTheTarget) {
    eng::SceneObject& shaken = object("Shaken");
    shaken.transform().setPosition({3, 4, 0});
    auto& shake = shaken.addComponent<CameraShake>();
    shake.shakeIntensity = 0.25f;
    shake.shakeDecay = 0.1f; // three frames: 0.25, 0.15, 0.05
    frames(1);

    shake.DoShake();
    EXPECT_TRUE(shake.Shaking);
    eng::Vec3 last;
    for (float intensity : {0.25f, 0.15f, 0.05f}) {
        frames(1);
        last = shaken.transform().position();
        EXPECT_LE(eng::Vec3::distance(last, {3, 4, 0}), intensity + 1e-5f);
    }
    EXPECT_FALSE(shake.Shaking);
    EXPECT_NE(last, (eng::Vec3{3, 4, 0}));
    EXPECT_NE(shaken.transform().rotation(), 0);
    EXPECT_LT(std::abs(shaken.transform().rotation()), 10);

    const float rotation = shaken.transform().rotation();
    // With the shake over, ten idle frames must leave position and rotation exactly equal. Any
    // easing back to the starting pose would show up here.
    frames(10);
    EXPECT_EQ(shaken.transform().position(), last);
    EXPECT_EQ(shaken.transform().rotation(), rotation);
}

} // namespace
} // namespace test
