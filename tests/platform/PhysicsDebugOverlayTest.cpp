#include "PresentationFixture.h"

#include "platform/app/PhysicsDebugOverlay.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

namespace test {
namespace {

class PhysicsDebugOverlayTest : public RenderTest {
protected:
    eng::PhysicsWorld physics{engine};
};

TEST_F(PhysicsDebugOverlayTest, DrawsColliderOutlinesOnlyWhileShown) {
    camera({0, 0}, 5);
    eng::SceneObject& box = object("Crate");
    box.addComponent<eng::BoxCollider>().setSizeAndOffset({4, 4}, {0, 0});
    eng::PhysicsDebugOverlay overlay(engine, *renderer, physics);

    // At size 5 a unit is 72 pixels: the box's left edge is 144 pixels left of the centre.
    const int edgeX = 640 - 144, midY = 360;
    frame();
    EXPECT_EQ(pixel(edgeX, midY), (Rgba{0, 0, 0, 255}));

    overlay.setShown(true);
    frame();
    save("physics_debug_overlay");
    int brightest = 0; // the line may fall on either pixel beside the edge
    for (int x = edgeX - 2; x <= edgeX + 2; ++x) {
        Rgba c = pixel(x, midY);
        brightest = std::max(brightest, c.r + c.g + c.b);
    }
    EXPECT_GT(brightest, 100);
    EXPECT_EQ(pixel(640, 360), (Rgba{0, 0, 0, 255})) << "outlines only, the inside stays clear";

    overlay.setShown(false);
    frame();
    EXPECT_EQ(pixel(edgeX, midY), (Rgba{0, 0, 0, 255}));
}

} // namespace
} // namespace test
