#pragma once
// Fades and gates a whole UI subtree. Nested groups multiply their alpha and combine their flags
// (interactable and blocks-touches hold only if every group above says so), unless a group
// ignores the groups above it.
#include "platform/scene/Component.h"

namespace eng {

class CanvasGroup : public Component {
    ENG_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;      // false: widgets below look disabled and ignore touches
    bool blocksTouches = true;     // false: touches pass through everything below as if absent
    bool ignoreParentGroups = false;

    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksTouches = true;
    };
    // What the groups at and above an object do to it (the identity without any group).
    static Effect effectOn(const SceneObject& object);
};

} // namespace eng
