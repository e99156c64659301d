#pragma once
// The desktop debug view of the physics world: collider outlines, and the rays, casts and hits of
// the frame's queries, drawn over the world. F3 toggles it.
#include "platform/scene/EngineSystem.h"

#include <cstdint>

namespace eng {

class Engine;
class Graphics;
class PhysicsWorld;
class Renderer;

class PhysicsDebugOverlay : public EngineSystem {
public:
    PhysicsDebugOverlay(Engine& engine, Renderer& renderer, PhysicsWorld& physics);
    ~PhysicsDebugOverlay() override;

    bool shown() const { return shown_; }
    void setShown(bool on);

    void pollInput() override;

private:
    void draw(Graphics& g);

    Engine& engine_;
    Renderer& renderer_;
    PhysicsWorld& physics_;
    int pass_ = -1;
    bool shown_ = false;
};

} // namespace eng
