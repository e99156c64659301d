#pragma once
// Evaluates every enabled Animator of the live scenes once per frame (frame phase 6) in the
// scaled frame time. Add one to the engine with Engine::addSystem; animators register themselves
// while enabled, so the system may be created before or after them.
#include "platform/scene/EngineSystem.h"

#include <vector>

namespace eng {

class Animator;

class AnimationSystem : public EngineSystem {
public:
    void animate(float dt) override;

    // The animators enabled now (nullptr slots are left by ones disabled during a pass).
    static std::vector<Animator*>& enabledAnimators();
    static void addAnimator(Animator& a);
    static void removeAnimator(Animator& a);

private:
    static bool& passRunning();
};

} // namespace eng
