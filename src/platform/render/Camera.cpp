/*
 * Turns a camera's fields into a view (pixel viewport, scale and visible world rectangle) from
 * which sizes, bounds and point conversions are derived. Enabled cameras stand as raw pointers in
 * the list RenderQueue holds, and leave it on disable or destruction. Depth order is worked out
 * afresh on each request, and the main camera is picked from that sorted result. The queries
 * without a Graphics measure against Screen.
 */
#include "platform/render/Camera.h"

#include "platform/render/RenderQueue.h"
#include "platform/render/Screen.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>

namespace eng {

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("depth", &Camera::depth);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("viewportX", &Camera::viewportX);
    t.field("viewportY", &Camera::viewportY);
    t.field("viewportW", &Camera::viewportW);
    t.field("viewportH", &Camera::viewportH);
}
ENG_REGISTER_COMPONENT(Camera)

Camera::~Camera() {
    // Same removal as in onDisable, so a camera destroyed while still listed leaves no dangling
    // pointer; it does nothing when the camera is already gone.
    auto& v = RenderQueue::cameras();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Camera::onEnable() {
    auto& v = RenderQueue::cameras();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Camera::onDisable() {
    auto& v = RenderQueue::cameras();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::vector<Camera*> Camera::allByDepth() {
    std::vector<Camera*> out;
    for (Camera* c : RenderQueue::cameras())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep the order in which they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    auto all = allByDepth();
    for (Camera* c : all)
        if (c->gameObject().compareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

CameraView Camera::view(Graphics* graphics) const {
    CameraView v;
    v.camera = const_cast<Camera*>(this);
    v.graphics = graphics;
    float sw = float(graphics ? graphics->width() : Screen::width());
    float sh = float(graphics ? graphics->height() : Screen::height());
    v.viewport = {std::clamp(viewportX, 0.f, 1.f) * sw, std::clamp(viewportY, 0.f, 1.f) * sh,
                  std::clamp(viewportW, 0.f, 1.f) * sw, std::clamp(viewportH, 0.f, 1.f) * sh};
    // The floor keeps a zero or negative size from dividing by zero or turning the picture over.
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    // A 720-pixel-high viewport at size 5 gives 720 / 10 = 72 pixels per unit.
    v.pixelsPerUnit = v.viewport.h / (2 * size);
    // A viewport of no height would give scale 0, and the divisions below need a positive one.
    if (v.pixelsPerUnit <= 0) v.pixelsPerUnit = 1;
    Vec3 p = transform().position();
    v.center = {p.x, p.y};
    float hw = v.viewport.w * 0.5f / v.pixelsPerUnit, hh = v.viewport.h * 0.5f / v.pixelsPerUnit;
    v.bounds = {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
    return v;
}

float Camera::aspect() const {
    auto v = view(nullptr);
    return v.viewport.h > 0 ? v.viewport.w / v.viewport.h : 1;
}
int Camera::pixelWidth() const { return int(view(nullptr).viewport.w); }
int Camera::pixelHeight() const { return int(view(nullptr).viewport.h); }
WorldBounds Camera::visibleBounds() const { return view(nullptr).bounds; }

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    auto v = view(nullptr);
    Vec2 s = v.toScreen({world.x, world.y});
    return {s.x, s.y, world.z - transform().position().z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    auto v = view(nullptr);
    // Inverse of CameraView::toScreen. In that 720-pixel view centred on y 0, screen y 0 gives 0 -
    // (0 - 360) / 72 = 5, the top edge.
    return {v.center.x + (screen.x - v.viewport.x - v.viewport.w * 0.5f) / v.pixelsPerUnit,
            v.center.y - (screen.y - v.viewport.y - v.viewport.h * 0.5f) / v.pixelsPerUnit, 0};
}

} // namespace eng
