#pragma once
// The root of a UI tree, drawn over the world after it. A screen canvas measures in reference
// units: 720 units are the screen height whatever the resolution, and the width follows the
// screen's aspect (1280 units at 16:9). A pixel canvas measures in screen pixels (floating texts
// placed at the screen point of a world position). Higher sorting orders draw later, on top, and
// are offered touches first.
#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiGeometry.h"

namespace eng {

enum class CanvasMode { Screen, Pixels };

class Canvas : public Component {
    ENG_COMPONENT(Canvas)
public:
    ~Canvas() override;
    CanvasMode mode = CanvasMode::Screen;
    float referenceWidth = 1280;  // what the layout was made for (documentation for designers)
    float referenceHeight = 720;
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float scale() const;
    // The canvas rectangle in its own units: (0, 0, width, height).
    UiRect rect() const;
    Vec2 screenToCanvas(Vec2 pixels) const { return pixels / scale(); }
    Vec2 canvasToScreen(Vec2 units) const { return units * scale(); }
    // Only canvases without a Canvas above them are drawn as roots; nested ones are plain elements.
    bool isRoot() const;

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng
