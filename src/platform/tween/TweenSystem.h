#pragma once
// Runs the tweens: once per frame in frame phase 6, each on scaled or unscaled time as it asks.
// One exists per engine (Engine::addSystem); tweens started while none exists are refused (logged).
//
// A tween changes 1 to 4 floats through a read and a write function. It reads the start value
// when it starts (after its delay), so it continues from whatever the target shows then. A tween
// with a target stops silently when the target is destroyed; kill(target) stops every tween of it.
#include "platform/scene/EngineSystem.h"
#include "platform/tween/Tween.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class SceneObject;
class Trackable;

class TweenSystem : public EngineSystem {
public:
    using Values = std::array<float, 4>;

    TweenSystem();
    ~TweenSystem() override;
    static TweenSystem* current();

    struct Settings {
        const Trackable* target = nullptr; // what kill(target) matches; its destruction ends the tween
        int size = 1;                      // how many of the floats are used
        std::function<Values()> read;
        std::function<void(const Values&)> write;
        Values end{};
        float duration = 0;
        float wrap = 0; // incremental loops fold whole periods out of the values (360 for angles)
        bool shortestAngle = false; // an absolute angle is reached the short way round
    };
    Tween start(Settings settings);

    // How many tweens of that target were stopped. With complete, each jumps to its end first.
    int kill(const Trackable* target, bool complete = false);
    // Tweens whose target is the object or one of its components.
    int killOnObject(const SceneObject& object, bool complete = false);
    void killAll();
    int activeCount() const;
    int activeCount(const Trackable* target) const;

    void animate(float dt) override;

private:
    friend class Tween;
    struct Running;
    static Running* lookup(uint64_t id);
    Running* find(uint64_t id) const;
    void begin(Running& t);
    bool step(Running& t, float dt); // false once the tween is over
    void apply(Running& t, float progress, bool backward);
    void finish(Running& t, bool callback);
    void compact();

    std::vector<std::unique_ptr<Running>> tweens_;
    bool passRunning_ = false;
};

} // namespace eng
