/*
 * Works out how visible and touchable an object is by walking from it up to the root and combining
 * the groups met on the way.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/math/Mathf.h"
#include "platform/scene/TypeBuilder.h"

namespace eng {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksTouches", &CanvasGroup::blocksTouches);
    t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
ENG_REGISTER_COMPONENT(CanvasGroup)

CanvasGroup::Effect CanvasGroup::effectOn(const SceneObject& object) {
    Effect e;
    for (const SceneObject* o = &object; o; o = o->parentObject()) {
        bool stop = false;
        for (auto* g : o->getComponents<CanvasGroup>()) {
            // A disabled group counts for nothing, its ignoreParentGroups included.
            if (!g->enabled()) continue;
            // Alphas of 0.5 on a child and 0.5 on its parent give 0.25; values above 1 cannot
            // brighten.
            e.alpha *= Mathf::clamp01(g->alpha);
            e.interactable = e.interactable && g->interactable;
            e.blocksTouches = e.blocksTouches && g->blocksTouches;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested after the inner loop, so other groups on the same object still count.
        if (stop) break;
    }
    return e;
}

} // namespace eng
