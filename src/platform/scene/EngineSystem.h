#pragma once
// A service that takes part in the frame (physics, input, animation, rendering, audio, HTTP).
// The engine calls the phases in the frame order documented in docs/architecture.md.
namespace eng {

class SceneObject;
class Gui;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void fixedStep(float /*dt*/) {}           // after the components' physics-step hooks
    virtual void pollInput() {}                        // before the per-frame hooks
    virtual void animate(float /*dt*/) {}              // after sequences and delayed calls
    virtual void render() {}                           // after the after-update hooks
    virtual Gui* gui() { return nullptr; }             // the immediate-mode context of the GUI pass
    virtual void endFrame() {}                         // after end-of-frame sequences, before destroys
    virtual void objectDestroyed(SceneObject& /*object*/) {} // before its components are freed
    virtual void sceneUnloading() {}                   // the active scene is about to be torn down
};

} // namespace eng
