#pragma once
// An orthographic camera: orthographic size = half the visible height in world units; the visible
// width follows the screen's aspect ratio. Cameras draw in depth order (lower first); a camera that
// clears fills its viewport with its background colour first. The culling mask picks the object
// layers it shows (parallax cameras). Screen points are render pixels, origin top-left, y down,
// the same space as pointer positions; the z of a world point from screenToWorldPoint is 0.
#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/render/Drawable.h"
#include "platform/render/Graphics.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/LayerMask.h"

namespace eng {

class Camera;

// What one camera sees this frame, handed to drawables.
struct CameraView {
    Camera* camera = nullptr;
    Graphics* graphics = nullptr;
    WorldBounds bounds;   // the visible world rectangle
    RectF viewport;       // pixels
    float pixelsPerUnit = 1; // screen pixels per world unit
    Vec2 center;          // world position at the middle of the viewport

    Vec2 toScreen(Vec2 world) const {
        return {viewport.x + viewport.w * 0.5f + (world.x - center.x) * pixelsPerUnit,
                viewport.y + viewport.h * 0.5f - (world.y - center.y) * pixelsPerUnit};
    }
};

class Camera : public Component {
    ENG_COMPONENT(Camera)
public:
    ~Camera() override;
    enum class Clear { SolidColor, Nothing };

    float orthographicSize = 5;
    float depth = 0;
    Clear clearFlags = Clear::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    LayerMask cullingMask{~0u};
    // Normalised viewport rectangle (x, y from the top-left, w, h) within the screen.
    float viewportX = 0, viewportY = 0, viewportW = 1, viewportH = 1;

    // The camera tagged "MainCamera", else the enabled camera with the lowest depth. nullptr when none.
    static Camera* main();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    WorldBounds visibleBounds() const;
    CameraView view(Graphics* graphics) const;

    // Every enabled camera of an active object, in depth order.
    static std::vector<Camera*> allByDepth();

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng

template <> struct eng::EnumNames<eng::Camera::Clear> {
    static constexpr std::pair<const char*, eng::Camera::Clear> values[] = {
        {"SolidColor", eng::Camera::Clear::SolidColor}, {"Nothing", eng::Camera::Clear::Nothing}};
};
