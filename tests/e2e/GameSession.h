#pragma once
// The real game, headless, as the run loop builds it: a 1280x720 software-rendered window, input,
// silent audio, physics, animation, tweens and UI joined to an engine with a fixed seed, the saved
// progress in memory, the scenes table loaded. Frames are stepped by the test at a fixed time step,
// the way the run loop steps a headless or replayed run.
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"

#include <memory>
#include <optional>
#include <string>

namespace test {

class GameSession {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    // render: draw every frame (screenshots, the rendering benchmark); else simulation only.
    explicit GameSession(uint64_t seed = 1, bool render = true);
    ~GameSession();

    bool open(const std::string& scene);
    // One frame: the recording's time step while replaying, else kFrame.
    void step();
    // Frames until the replay is over (or at most maxFrames); the number stepped.
    int playToEnd(int maxFrames);

    eng::Engine& engine() { return *engine_; }
    eng::Input& input() { return *input_; }
    eng::Renderer* renderer() { return renderer_.get(); }
    int frame() const { return frame_; }

private:
    eng::AnimationSystem animation_;
    eng::TweenSystem tweens_;
    eng::UiSystem ui_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::Window> window_;
    std::unique_ptr<eng::Renderer> renderer_;
    std::unique_ptr<eng::Input> input_;
    std::unique_ptr<eng::Audio> audio_;
    std::unique_ptr<eng::PhysicsWorld> physics_;
    int frame_ = 0;
};

} // namespace test
