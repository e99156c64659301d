/*
 * Keeps a canvas listed in UiSystem while it is enabled, and derives its unit size from the
 * current screen size at each call, so a resized screen needs no update here.
 */
#include "platform/ui/Canvas.h"

#include "platform/scene/TypeBuilder.h"
#include "platform/ui/UiSystem.h"

template <> struct eng::EnumNames<eng::CanvasMode> {
    static constexpr std::pair<const char*, eng::CanvasMode> values[] = {{"Screen", eng::CanvasMode::Screen},
                                                                         {"Pixels", eng::CanvasMode::Pixels}};
};

namespace eng {

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("mode", &Canvas::mode);
    t.field("referenceWidth", &Canvas::referenceWidth);
    t.field("referenceHeight", &Canvas::referenceHeight);
    t.field("sortingOrder", &Canvas::sortingOrder);
}
ENG_REGISTER_COMPONENT(Canvas)

float Canvas::scale() const {
    // referenceWidth plays no part: height alone sets the scale. A 1920x1080 screen with reference
    // height 720 gives 1.5.
    if (mode == CanvasMode::Pixels) return 1;
    Vec2 screen = UiSystem::screenSize();
    // A reference height of 1 or less falls back to 720, which also rules out dividing by zero.
    float ref = referenceHeight > 1 ? referenceHeight : 720.0f;
    return screen.y > 0 ? screen.y / ref : 1.0f;
}

UiRect Canvas::rect() const {
    Vec2 screen = UiSystem::screenSize();
    float s = scale();
    // At scale 1.5, 1920x1080 pixels become 1280x720 units.
    return {0, 0, screen.x / s, screen.y / s};
}

// A canvas freed without being disabled first (a scene that failed to load) must leave the list.
Canvas::~Canvas() { UiSystem::removeCanvas(*this); }

void Canvas::onEnable() { UiSystem::addCanvas(*this); }
// The destructor removes the canvas again, so removeCanvas must accept one that is no longer
// listed.
void Canvas::onDisable() { UiSystem::removeCanvas(*this); }

bool Canvas::isRoot() const {
    SceneObject* p = gameObject().parentObject();
    // The search starts at the parent, so this canvas cannot find itself.
    return !p || !p->getComponentInParent<Canvas>();
}

} // namespace eng
