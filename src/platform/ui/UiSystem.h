#pragma once
// The UI service: routes touches and typed text to widgets, keeps widgets' parts in line with
// their values, and draws the canvases over the world in sorting order.
//
// Touches: a finger going down is offered to the canvases from the highest sorting order down, and
// within a canvas from the element drawn last (on top) down. The first element that catches
// touches there (an Image or Text marked raycastTarget, or a widget's hit area) takes the finger;
// elements under a canvas group that does not block touches are passed over. If the element is or
// sits inside an interactable widget, that widget gets the finger until it lifts; otherwise the
// finger is simply stopped (a panel blocks the buttons behind it). Each finger is routed on its
// own, so several widgets can be held at once.
#include "platform/math/Vec2.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Ref.h"
#include "platform/ui/InputField.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Canvas;
class Graphic;
class Image;
class SceneObject;
class Selectable;
class Text;
class UiPainter;

class UiSystem : public EngineSystem {
public:
    // The soft keyboard follows the focused field through Input when one runs.
    UiSystem();
    ~UiSystem() override;
    static UiSystem* current();

    // The screen in pixels (1280x720 until told otherwise).
    static Vec2 screenSize();
    void setScreenSize(Vec2 pixels);

    // --- touches and keys (screen pixels, y-down) ---
    // true when the UI took the finger (a widget, or an element that blocks it).
    bool pointerDown(int64_t finger, Vec2 pixels);
    void pointerMove(int64_t finger, Vec2 pixels);
    void pointerUp(int64_t finger, Vec2 pixels);
    // The finger's touch is gone without a lift (the app lost focus).
    void pointerCancel(int64_t finger);
    void textInput(std::string_view utf8);
    void key(UiKey k);
    // Whether a finger is held by the UI (the world should ignore it).
    bool ownsFinger(int64_t finger) const { return touches_.count(finger) != 0; }

    struct Hit {
        SceneObject* object = nullptr; // the element that caught the point
        Selectable* widget = nullptr;  // the widget it belongs to, if any (interactable or not)
        Canvas* canvas = nullptr;
        Vec2 point;                    // in that canvas's units
    };
    Hit hitTest(Vec2 pixels) const;
    bool isPointerOverUi(Vec2 pixels) const { return hitTest(pixels).object != nullptr; }

    // Canvases to draw, lowest sorting order first.
    std::vector<Canvas*> canvases() const;
    // Draws every canvas through the painter.
    void draw(UiPainter& painter);
    void setPainter(UiPainter* painter) { painter_ = painter; }

    // The platform's text input (soft keyboard): started while a field is focused.
    std::function<void(bool on, const InputField& field)> textInputSwitch;
    InputField* focusedField() const { return focused_.get(); }

    // Widgets' parts (slider fills, checkmarks, field texts) follow their values; run each frame
    // before drawing, and by draw().
    void refreshWidgets();

    // Reads the frame's touches, typed text and editing keys from Input (add the UI system to the
    // engine after Input, so it sees this frame's input).
    void pollInput() override;
    // Joins the renderer: the canvases are drawn in its canvas pass, over the world.
    void render() override;
    // Drawn in the renderer's canvas passes in this order (screen effects' overlays sit around it).
    static constexpr int kCanvasPassOrder = 100;

    // --- used by widgets and canvases ---
    void focus(InputField* field);
    void unfocus(InputField* field);
    void cancelTouchesOn(Selectable& widget);
    static void addCanvas(Canvas& c);
    static void removeCanvas(Canvas& c);

private:
    struct Held {
        Ref<Selectable> widget;
        Ref<Canvas> canvas;
    };
    void dropHeldTouchesOfDisabledWidgets();
    void drawObject(UiPainter& painter, SceneObject& o, Canvas& canvas, const std::map<const Graphic*, Selectable*>& targets);
    void drawImage(UiPainter& painter, Image& image, Canvas& canvas, Color color, const std::string& sprite);
    void drawText(UiPainter& painter, Text& text, Canvas& canvas, Color color);

    std::map<int64_t, Held> touches_;
    std::map<int64_t, bool> seenFingers_; // Input's touches we have passed on as down
    class Renderer* renderer_ = nullptr;
    int passId_ = 0;
    Ref<InputField> focused_;
    UiPainter* painter_ = nullptr;
};

} // namespace eng
