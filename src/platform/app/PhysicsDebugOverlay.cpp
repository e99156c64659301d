/*
 * Draws the physics debug lines through a canvas pass that exists only while the view is shown.
 * pollInput flips the view on F3 by way of setShown, which switches the debug recording and the
 * pass together; the pass then calls draw. The engine, renderer and physics world are held by
 * reference and must outlive the overlay.
 */
#include "platform/app/PhysicsDebugOverlay.h"

#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

#include <SDL_keycode.h>

#include <vector>

namespace eng {

namespace {
// Above every UI canvas, so the outlines are never hidden by the HUD.
constexpr int kOverlayOrder = 1000;
} // namespace

PhysicsDebugOverlay::PhysicsDebugOverlay(Engine& engine, Renderer& renderer, PhysicsWorld& physics)
    : engine_(engine), renderer_(renderer), physics_(physics) {
    engine_.addSystem(this);
}

PhysicsDebugOverlay::~PhysicsDebugOverlay() {
    // The pass's callback holds this, so it has to be removed before the object goes.
    setShown(false);
    engine_.removeSystem(this);
}

void PhysicsDebugOverlay::setShown(bool on) {
    // Keeps repeated calls from adding a second pass, whose id would overwrite the first.
    if (on == shown_) return;
    shown_ = on;
    physics_.debugDraw().setRecording(on);
    if (on) pass_ = renderer_.addCanvasPass(kOverlayOrder, [this](Graphics& g) { draw(g); });
    else if (pass_ >= 0) {
        renderer_.removeCanvasPass(pass_);
        pass_ = -1;
    }
}

void PhysicsDebugOverlay::pollInput() {
    if (const Input* in = Input::current(); in && in->keyPressed(SDLK_F3)) setShown(!shown_);
}

void PhysicsDebugOverlay::draw(Graphics& g) {
    const Camera* camera = Camera::main();
    if (!camera) return;
    std::vector<PhysicsDebugDraw::Line> lines;
    physics_.debugDraw().colliderLines(physics_, lines);
    physics_.debugDraw().queryLines(lines);
    for (const auto& line : lines) {
        // Physics points have no depth, so they are placed at z 0 before projection.
        Vec3 a = camera->worldToScreenPoint({line.a.x, line.a.y, 0});
        Vec3 b = camera->worldToScreenPoint({line.b.x, line.b.y, 0});
        g.drawLine({a.x, a.y}, {b.x, b.y}, line.color, 1.5f);
    }
}

} // namespace eng
