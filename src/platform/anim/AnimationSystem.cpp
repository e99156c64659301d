#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace eng {

std::vector<Animator*>& AnimationSystem::enabledAnimators() {
    static std::vector<Animator*> list;
    return list;
}

bool& AnimationSystem::passRunning() {
    static bool running = false;
    return running;
}

void AnimationSystem::addAnimator(Animator& a) {
    if (a.listed_) return;
    a.listed_ = true;
    enabledAnimators().push_back(&a);
}

void AnimationSystem::removeAnimator(Animator& a) {
    if (!a.listed_) return;
    a.listed_ = false;
    auto& list = enabledAnimators();
    auto it = std::find(list.begin(), list.end(), &a);
    if (it == list.end()) return;
    // During a pass the slot is emptied rather than erased, so the pass's index stays valid.
    if (passRunning()) *it = nullptr;
    else list.erase(it);
}

void AnimationSystem::animate(float dt) {
    auto& list = enabledAnimators();
    passRunning() = true;
    // Animators enabled by an event during the pass start on the next frame.
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* a = list[i];
        if (a && a->isActiveAndEnabled() && a->gameObject().scene().isLive()) a->evaluate(dt);
    }
    passRunning() = false;
    std::erase(list, nullptr);
}

} // namespace eng
