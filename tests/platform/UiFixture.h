/*
 * Gives UI tests a running UiSystem and a probe that turns bound calls into strings that can be
 * compared. A test builds a canvas, puts elements or buttons under it, binds operations with call,
 * then sends touches through tap or ui and compares heard. Positions match screen pixels, because
 * a 720-high screen gives a canvas scale of 1.
 */
#pragma once
// A UI system on a 1280x720 screen and helpers that build UI trees in code.
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

namespace test {

// Hears the operations UI bindings call.
class UiProbe : public eng::Component {
    ENG_COMPONENT(UiProbe)
public:
    std::vector<std::string> heard;
    void Press() { heard.push_back("Press"); }
    void Release() { heard.push_back("Release"); }
    void Click() { heard.push_back("Click"); }
    void Open(int n) { heard.push_back("Open" + std::to_string(n)); }
    void Say(std::string s) { heard.push_back("Say:" + s); }
    void Flag(bool b) { heard.push_back(b ? "Flag:on" : "Flag:off"); }
    // The cast cuts towards zero after scaling by 100, so 50 is heard as Value:5000.
    void Value(float v) { heard.push_back("Value:" + std::to_string(int(v * 100))); }
};

class UiTest : public EngineTest {
protected:
    UiTest() {
        ui.setScreenSize({1280, 720});
        engine.addSystem(&ui);
    }
    // ui is a member, so it is destroyed before the inherited engine and must leave it first.
    ~UiTest() override { engine.removeSystem(&ui); }

    eng::SceneObject& canvas(const std::string& name, int sortingOrder = 0) {
        eng::SceneObject& o = object(name);
        o.addComponent<eng::RectTransform>();
        o.addComponent<eng::Canvas>().sortingOrder = sortingOrder;
        return o;
    }
    // An element with its rectangle's top-left corner at (x, y) of its parent, w by h.
    eng::SceneObject& element(const std::string& name, eng::SceneObject& parent, float x, float y, float w, float h) {
        eng::SceneObject& o = object(name, &parent);
        o.addComponent<eng::RectTransform>().place({0, 0}, {x, y}, {w, h}, {0, 0});
        return o;
    }
    eng::Button& button(const std::string& name, eng::SceneObject& parent, float x, float y, float w, float h) {
        eng::SceneObject& o = element(name, parent, x, y, w, h);
        o.addComponent<eng::Image>();
        return o.addComponent<eng::Button>();
    }
    // Only the address of target is kept, so the object must outlive the binding. Without arg, a
    // widget such as Toggle passes its own value.
    static eng::UiCall call(eng::SceneObject& target, std::string op, eng::CallArg arg = {}) {
        eng::UiCall c;
        c.target = &target;
        c.operation = std::move(op);
        c.argument = std::move(arg);
        return c;
    }
    void tap(eng::Vec2 at, int64_t finger = 1) {
        ui.pointerDown(finger, at);
        ui.pointerUp(finger, at);
    }

    eng::UiSystem ui;
};

} // namespace test
