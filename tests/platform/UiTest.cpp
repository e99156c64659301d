/*
 * Drives the UI through its public calls and checks layout, canvas groups, touch routing, widgets
 * and bindings loaded from scene files. The touch tests share one path: build a tree, bind
 * operations to a UiProbe, send pointer events, then compare the heard list, whose order also
 * proves the order of the calls. Touches sent straight to ui act at once; a frame is run where the
 * UI has to catch up with a change made behind its back. UiTextTest.cpp relies on the operation
 * names registered here too.
 */
#include "UiFixture.h"

#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/TempDir.h"

#include "platform/assets/AssetPaths.h"

#include <gtest/gtest.h>

namespace test {

// Maps the names used in UiCall.operation and in a scene file's "call" to methods. Bindings are
// plain strings, so a name changed here must also be changed in the tests and the scene text.
void UiProbe::describe(eng::TypeBuilder<UiProbe>& t) {
    t.call("Press", &UiProbe::Press);
    t.call("Release", &UiProbe::Release);
    t.call("Click", &UiProbe::Click);
    t.call("Open", &UiProbe::Open);
    t.call("Say", &UiProbe::Say);
    t.call("Flag", &UiProbe::Flag);
    t.call("Value", &UiProbe::Value);
}
// Lets a scene file create the probe by its type name, as menu.json below does.
ENG_REGISTER_COMPONENT(UiProbe)

namespace {

using eng::UiRect;
using eng::Vec2;

void expectRect(UiRect r, UiRect e) {
    EXPECT_NEAR(r.x, e.x, 1e-3f);
    EXPECT_NEAR(r.y, e.y, 1e-3f);
    EXPECT_NEAR(r.w, e.w, 1e-3f);
    EXPECT_NEAR(r.h, e.h, 1e-3f);
}

// ---------------------------------------------------------------- layout

TEST_F(UiTest, CanvasKeepsSevenHundredTwentyUnitsOfHeightOnEveryScreen) {
    struct Case {
        Vec2 screen;
        float scale, width;
    };
    // Scale is screen height / 720 and width is screen width / scale: 2400x1080 gives 1.5 and 2400
    // / 1.5 = 1600. On 960x720 the canvas loses width and keeps its height.
    const Case cases[] = {{{1280, 720}, 1, 1280}, {{1920, 1080}, 1.5f, 1280}, {{2400, 1080}, 1.5f, 1600}, {{960, 720}, 1, 960}};
    eng::SceneObject& c = canvas("Canvas");
    eng::SceneObject& pixels = canvas("Floating");
    pixels.getComponent<eng::Canvas>()->mode = eng::CanvasMode::Pixels;
    for (const Case& k : cases) {
        ui.setScreenSize(k.screen);
        EXPECT_FLOAT_EQ(c.getComponent<eng::Canvas>()->scale(), k.scale);
        expectRect(c.getComponent<eng::Canvas>()->rect(), {0, 0, k.width, 720});
        EXPECT_FLOAT_EQ(pixels.getComponent<eng::Canvas>()->scale(), 1);
        expectRect(pixels.getComponent<eng::Canvas>()->rect(), {0, 0, k.screen.x, k.screen.y});
    }
}

TEST_F(UiTest, AnchorsPivotSizeAndPositionPlaceRectangles) {
    eng::SceneObject& c = canvas("Canvas");
    eng::SceneObject& panel = object("Panel", &c);
    auto& p = panel.addComponent<eng::RectTransform>();
    p.stretch(40, 20, 40, 20); // the whole canvas less margins
    expectRect(p.rect(), {40, 20, 1200, 680});

    eng::SceneObject& corner = object("Corner", &panel);
    auto& k = corner.addComponent<eng::RectTransform>();
    // The panel ends at (1240, 700), so the pivot lands on (1230, 690). With pivot (1, 1) the
    // whole size lies left of and above that point, which gives (1130, 640).
    k.place({1, 1}, {-10, -10}, {100, 50}, {1, 1}); // bottom-right corner, 10 units in
    expectRect(k.rect(), {1130, 640, 100, 50});

    eng::SceneObject& bar = object("Bar", &panel);
    auto& b = bar.addComponent<eng::RectTransform>();
    // Where the anchors differ, size is added to the span between them: 0.5 * 1200 + 0 = 600.
    // Where they are equal, size is the length itself: the centre line is at 20 + 680 / 2 = 360,
    // so a height of 30 starts at 345.
    b.anchorMin = {0, 0.5f};
    b.anchorMax = {0.5f, 0.5f}; // half the panel wide, 30 high, centred vertically
    b.size = {0, 30};
    b.position = {0, 0};
    expectRect(b.rect(), {40, 345, 600, 30});

    // The canvas becomes 2400 / 1.5 = 1600 wide, so the same margins leave 1520. No frame is run:
    // the rectangle follows at once.
    ui.setScreenSize({2400, 1080});
    expectRect(p.rect(), {40, 20, 1520, 680}); // stretched elements follow the wider canvas
}

TEST_F(UiTest, ScaleAndRotationTurnAboutThePivot) {
    eng::SceneObject& c = canvas("Canvas");
    eng::SceneObject& e = element("E", c, 100, 100, 200, 100);
    auto& rt = *e.getComponent<eng::RectTransform>();
    // The new pivot needs the new position (100, 150) to keep the rectangle where it was: 150 -
    // 0.5 * 100 is the old top of 100.
    rt.pivot = {0, 0.5f};
    rt.position = {100, 150};
    e.transform().setLocalScale({0.5f, 1, 1}); // a health bar shrinking towards its left end
    expectRect(rt.canvasBounds(), {100, 100, 100, 100});
    EXPECT_TRUE(rt.containsCanvasPoint({150, 150}));
    // x 250 lies in the unscaled rectangle but past the scaled right edge at 200, so the hit test
    // must apply the scale.
    EXPECT_FALSE(rt.containsCanvasPoint({250, 150}));
    e.transform().setLocalScale({1, 1, 1});
    // From the pivot (100, 150) the 200-long side now points up to y = -50, and the 100-long side
    // spreads 50 each way, from x 50 to 150.
    e.transform().setLocalRotation(90);
    expectRect(rt.canvasBounds(), {50, -50, 100, 200});
}

// ---------------------------------------------------------------- canvas groups

TEST_F(UiTest, NestedCanvasGroupsMultiplyAlphaAndCombineFlagsUnlessIgnored) {
    eng::SceneObject& c = canvas("Canvas");
    eng::SceneObject& outer = element("Outer", c, 0, 0, 1280, 720);
    eng::SceneObject& inner = element("Inner", outer, 0, 0, 100, 100);
    eng::SceneObject& leaf = element("Leaf", inner, 0, 0, 10, 10);
    eng::SceneObject& free = element("Free", inner, 0, 0, 10, 10);
    // Leaf has no group of its own and takes 0.5 * 0.5 = 0.25 from its two ancestors. Free stops
    // at its own group and keeps 0.8.
    auto& go = outer.addComponent<eng::CanvasGroup>();
    auto& gi = inner.addComponent<eng::CanvasGroup>();
    auto& gf = free.addComponent<eng::CanvasGroup>();
    go.alpha = 0.5f;
    gi.alpha = 0.5f;
    gf.ignoreParentGroups = true;
    gf.alpha = 0.8f;

    EXPECT_FLOAT_EQ(eng::CanvasGroup::effectOn(leaf).alpha, 0.25f);
    EXPECT_FLOAT_EQ(eng::CanvasGroup::effectOn(free).alpha, 0.8f);

    // The two flags are switched off on different ancestors, so leaf sees both off only if the
    // groups above it are combined.
    go.interactable = false;
    gi.blocksTouches = false;
    auto e = eng::CanvasGroup::effectOn(leaf);
    EXPECT_FALSE(e.interactable);
    EXPECT_FALSE(e.blocksTouches);
    auto f = eng::CanvasGroup::effectOn(free);
    EXPECT_TRUE(f.interactable) << "an error panel that ignores its parents stays usable while they fade out";
    EXPECT_TRUE(f.blocksTouches);

    gi.setEnabled(false);
    EXPECT_FLOAT_EQ(eng::CanvasGroup::effectOn(leaf).alpha, 0.5f) << "a disabled group does nothing";
}

TEST_F(UiTest, GroupThatDoesNotBlockTouchesLetsThemThroughAndANonInteractableOneStopsWidgets) {
    eng::SceneObject& c = canvas("Canvas");
    eng::SceneObject& target = object("Target");
    auto& probe = target.addComponent<UiProbe>();
    eng::Button& under = button("Under", c, 100, 100, 200, 100);
    under.onClick.push_back(call(target, "Click"));
    eng::SceneObject& tab = element("Tab", c, 0, 0, 1280, 720); // a hidden shop tab over it
    tab.addComponent<eng::Image>();
    eng::Button& tabButton = button("TabButton", tab, 100, 100, 200, 100);
    tabButton.onClick.push_back(call(target, "Open", 1));
    auto& group = tab.addComponent<eng::CanvasGroup>();

    tap({150, 150});
    EXPECT_EQ(probe.heard, std::vector<std::string>{"Open1"});

    // The group sits on the tab, but TabButton below it must let the touch through as well, or
    // Under would not hear the tap.
    group.alpha = 0;
    group.blocksTouches = false;
    tap({150, 150});
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"Open1", "Click"}));

    group.alpha = 1;
    group.blocksTouches = true;
    // Blocking and interactable are separate: the touch still ends at the tab, so Under stays
    // silent, and TabButton looks disabled because of its parent's group although its own flag was
    // not changed.
    group.interactable = false;
    tap({150, 150});
    EXPECT_EQ(probe.heard.size(), 2u) << "a blocking but not interactable panel swallows the touch";
    EXPECT_EQ(tabButton.visual(), eng::Selectable::Visual::Disabled);
}

// ---------------------------------------------------------------- touches

TEST_F(UiTest, TouchOnOverlappingButtonsReachesOnlyTheTopmost) {
    eng::SceneObject& target = object("Target");
    auto& probe = target.addComponent<UiProbe>();
    eng::SceneObject& hud = canvas("Hud", 0);
    eng::SceneObject& popup = canvas("Popup", 5);
    // On both axes Low covers 100 to 400, LaterSibling 200 to 300 and Top 250 to 350, so 260 lies
    // in all three, 210 in the first two and 110 only in Low.
    eng::Button& low = button("Low", hud, 100, 100, 300, 300);
    low.onClick.push_back(call(target, "Open", 1));
    eng::Button& sibling = button("LaterSibling", hud, 200, 200, 100, 100);
    sibling.onClick.push_back(call(target, "Open", 2));
    eng::Button& top = button("Top", popup, 250, 250, 100, 100);
    top.onClick.push_back(call(target, "Open", 3));
    popup.getComponent<eng::Canvas>()->sortingOrder = 5;

    tap({260, 260}); // all three overlap: the higher canvas wins
    tap({210, 210}); // the later sibling is drawn on top of the earlier one
    tap({110, 110}); // only the low button
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"Open3", "Open2", "Open1"}));

    // The order can change after the canvas is built: at -1 the popup falls below the Hud's 0,
    // which leaves the later sibling topmost at 260.
    popup.getComponent<eng::Canvas>()->sortingOrder = -1;
    tap({260, 260});
    EXPECT_EQ(probe.heard.back(), "Open2");
}

TEST_F(UiTest, PanelImageBlocksButtonsBehindItAndTextDoesNot) {
    eng::SceneObject& target = object("Target");
    auto& probe = target.addComponent<UiProbe>();
    eng::SceneObject& c = canvas("Canvas");
    eng::Button& b = button("B", c, 100, 100, 200, 100);
    b.onClick.push_back(call(target, "Click"));
    eng::SceneObject& label = element("Label", c, 0, 0, 1280, 720);
    label.addComponent<eng::Text>().text = "over everything";
    tap({150, 150});
    EXPECT_EQ(probe.heard.size(), 1u) << "a text is not a touch target unless asked";
    eng::SceneObject& panel = element("Panel", c, 0, 0, 1280, 720);
    panel.addComponent<eng::Image>();
    // The panel was added last, so it lies over the button. The result is true because the UI took
    // the touch, even though the panel has no operation to call.
    EXPECT_TRUE(ui.pointerDown(3, {150, 150}));
    ui.pointerUp(3, {150, 150});
    EXPECT_EQ(probe.heard.size(), 1u);
    EXPECT_FALSE(ui.pointerDown(4, {-5, -5})) << "nothing there: the world gets the touch";
}

TEST_F(UiTest, TwoFingersHoldTwoButtonsAtOnce) {
    eng::SceneObject& left = object("LeftTarget");
    eng::SceneObject& jump = object("JumpTarget");
    auto& pl = left.addComponent<UiProbe>();
    auto& pj = jump.addComponent<UiProbe>();
    eng::SceneObject& c = canvas("Controls");
    eng::Button& dpad = button("Left", c, 20, 500, 150, 150);
    dpad.onPress.push_back(call(left, "Press"));
    dpad.onRelease.push_back(call(left, "Release"));
    eng::Button& jb = button("Jump", c, 1100, 500, 150, 150);
    jb.onPress.push_back(call(jump, "Press"));
    jb.onRelease.push_back(call(jump, "Release"));

    ui.pointerDown(10, {90, 570});   // held
    ui.pointerDown(11, {1170, 570}); // tapped while the direction is held
    EXPECT_TRUE(dpad.isPressed());
    EXPECT_TRUE(jb.isPressed());
    ui.pointerUp(11, {1170, 570});
    EXPECT_TRUE(dpad.isPressed());
    EXPECT_FALSE(jb.isPressed());
    // A new finger can press the jump button again while finger 10 still holds the other, so a
    // press belongs to its finger.
    ui.pointerDown(12, {1170, 570});
    ui.pointerUp(12, {1170, 570});
    ui.pointerUp(10, {90, 570});
    EXPECT_EQ(pl.heard, (std::vector<std::string>{"Press", "Release"}));
    EXPECT_EQ(pj.heard, (std::vector<std::string>{"Press", "Release", "Press", "Release"}));
}

TEST_F(UiTest, PressReleaseAndClickCallTheirBoundOperations) {
    eng::SceneObject& target = object("Target");
    auto& probe = target.addComponent<UiProbe>();
    eng::SceneObject& c = canvas("Canvas");
    eng::Button& b = button("B", c, 100, 100, 200, 100);
    b.onPress.push_back(call(target, "Press"));
    b.onRelease.push_back(call(target, "Release"));
    // Bindings on one event run in the order they were added, and a click comes after the release.
    b.onClick.push_back(call(target, "Say", "shop"));
    b.onClick.push_back(call(target, "Open", 2));

    ui.pointerDown(1, {150, 150});
    EXPECT_EQ(b.visual(), eng::Selectable::Visual::Pressed);
    ui.pointerMove(1, {600, 600});
    ui.pointerUp(1, {600, 600}); // slid off: released, no click
    ui.pointerDown(1, {150, 150});
    ui.pointerUp(1, {160, 160});
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"Press", "Release", "Press", "Release", "Say:shop", "Open2"}));
    EXPECT_EQ(b.visual(), eng::Selectable::Visual::Normal);
}

TEST_F(UiTest, HitAreaReachesPastTheArt) {
    eng::SceneObject& target = object("Target");
    auto& probe = target.addComponent<UiProbe>();
    eng::SceneObject& c = canvas("Canvas");
    eng::Button& b = button("Small", c, 100, 100, 40, 40);
    b.onClick.push_back(call(target, "Click"));
    // In the order left, top, right, bottom, the touch area grows to x 80..160 and y 90..150: (85,
    // 95) and (155, 145) are in, (75, 120) is out.
    b.hitPadding = {20, 10, 20, 10};
    tap({85, 95});   // left of and above the art, inside the padding
    tap({155, 145}); // right and below
    tap({75, 120});  // beyond it
    EXPECT_EQ(probe.heard.size(), 2u);
}

TEST_F(UiTest, DisabledButtonLooksDisabledAndCallsNothing) {
    eng::SceneObject& target = object("Target");
    auto& probe = target.addComponent<UiProbe>();
    eng::SceneObject& c = canvas("Canvas");
    eng::Button& b = button("B", c, 100, 100, 200, 100);
    b.onClick.push_back(call(target, "Click"));
    b.interactable = false;
    tap({150, 150});
    EXPECT_TRUE(probe.heard.empty());
    EXPECT_EQ(b.visual(), eng::Selectable::Visual::Disabled);
    EXPECT_EQ(b.tint(), b.disabledColor);
}

TEST_F(UiTest, HeldButtonThatGoesAwayIsReleased) {
    struct Case {
        const char* name;
        void (*takeAway)(eng::Button&);
    };
    const Case cases[] = {
        {"object hidden", [](eng::Button& b) { b.gameObject().setActive(false); }},
        {"component disabled", [](eng::Button& b) { b.setEnabled(false); }},
        {"made not interactable", [](eng::Button& b) { b.interactable = false; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        eng::SceneObject& target = object("Target");
        auto& probe = target.addComponent<UiProbe>();
        eng::SceneObject& c = canvas("Canvas");
        eng::Button& b = button("B", c, 100, 100, 200, 100);
        b.onRelease.push_back(call(target, "Release"));
        b.onClick.push_back(call(target, "Click"));
        ui.pointerDown(1, {150, 150});
        k.takeAway(b);
        // The frame lets the UI notice that the button is gone and release it. The later pointerUp
        // must then add neither a second Release nor a Click.
        frames(1);
        ui.pointerUp(1, {150, 150});
        EXPECT_EQ(probe.heard, std::vector<std::string>{"Release"});
        EXPECT_FALSE(b.isPressed());
        // The next round builds objects with the same names, so the old ones are destroyed and a
        // frame is run first.
        engine.destroy(c);
        engine.destroy(target);
        frames(1);
    }
}

TEST_F(UiTest, BindingThatHitsNothingIsReported) {
    // Set up before the tap to catch its message, which must name both the button and the missing
    // operation so that the wrong binding can be found.
    LogRecorder log;
    eng::SceneObject& target = object("Target");
    eng::SceneObject& c = canvas("Canvas");
    eng::Button& b = button("Buy", c, 0, 0, 100, 100);
    b.onClick.push_back(call(target, "NoSuchOperation"));
    tap({50, 50});
    EXPECT_TRUE(log.contains("UI 'Buy'"));
    EXPECT_TRUE(log.contains("NoSuchOperation"));
}

TEST_F(UiTest, TouchesArriveFromInputIncludingATapWithinOneFrame) {
    eng::Input input(engine);
    // The fixture's constructor added ui before this Input existed, so it is taken out and added
    // again to come later in the order.
    engine.removeSystem(&ui);
    engine.addSystem(&ui); // after Input, so it reads this frame's touches
    eng::SceneObject& target = object("Target");
    auto& probe = target.addComponent<UiProbe>();
    eng::SceneObject& c = canvas("Canvas");
    eng::Button& a = button("A", c, 0, 0, 100, 100);
    a.onClick.push_back(call(target, "Open", 1));
    eng::Button& b = button("B", c, 200, 0, 100, 100);
    b.onPress.push_back(call(target, "Press"));
    b.onRelease.push_back(call(target, "Release"));
    using T = eng::InputEvent::Type;
    input.queue({T::PointerDown, 0, 7, {250, 50}, ""});
    frames(1);
    EXPECT_TRUE(b.isPressed());
    EXPECT_TRUE(ui.ownsFinger(7));
    // Down and up are queued for the same frame. Looking only at the fingers still down at its end
    // would miss this tap. Finger 7 must keep holding B meanwhile.
    input.queue({T::PointerDown, 0, 8, {50, 50}, ""});
    input.queue({T::PointerUp, 0, 8, {50, 50}, ""});
    frames(1);
    EXPECT_TRUE(b.isPressed());
    input.queue({T::PointerUp, 0, 7, {250, 50}, ""});
    frames(2);
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"Press", "Open1", "Release"}));
    EXPECT_FALSE(ui.ownsFinger(7));
}

// ---------------------------------------------------------------- toggles and sliders

TEST_F(UiTest, ToggleFlipsShowsItsCheckmarkAndReportsTheValue) {
    eng::SceneObject& target = object("Target");
    auto& probe = target.addComponent<UiProbe>();
    eng::SceneObject& c = canvas("Canvas");
    eng::SceneObject& o = element("Music", c, 0, 0, 100, 100);
    o.addComponent<eng::Image>();
    eng::SceneObject& mark = element("Check", o, 10, 10, 80, 80);
    auto& t = o.addComponent<eng::Toggle>();
    t.checkmark = &mark;
    // No argument is bound, so Flag receives the toggle's new value.
    t.onValueChanged.push_back(call(target, "Flag"));
    // The toggle starts off, and one frame brings the checkmark in line with that.
    frames(1);
    EXPECT_FALSE(mark.activeSelf());
    tap({50, 50});
    EXPECT_TRUE(t.isOn);
    EXPECT_TRUE(mark.activeSelf());
    tap({50, 50});
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"Flag:on", "Flag:off"}));
}

TEST_F(UiTest, SliderFillFollowsTheValueAndDraggingSetsIt) {
    eng::SceneObject& target = object("Target");
    auto& probe = target.addComponent<UiProbe>();
    eng::SceneObject& c = canvas("Canvas");
    eng::SceneObject& s = element("Progress", c, 100, 300, 400, 40);
    s.addComponent<eng::Image>();
    eng::SceneObject& fill = object("Fill", &s);
    auto& frt = fill.addComponent<eng::RectTransform>();
    frt.stretch();
    fill.addComponent<eng::Image>();
    auto& slider = s.addComponent<eng::Slider>();
    slider.fillRect = &frt;
    slider.minValue = 0;
    slider.maxValue = 200;
    slider.onValueChanged.push_back(call(target, "Value"));
    // false keeps onValueChanged quiet: neither this 50 nor the 150 below is in heard at the end.
    // The fill takes 50 / 200 of 400 units, which is 100.
    slider.setValue(50, false);
    expectRect(frt.rect(), {100, 300, 100, 40});
    slider.value = 150; // set directly by game code: the frame's refresh catches up
    frames(1);
    expectRect(frt.rect(), {100, 300, 300, 40});

    // x 200 is 100 units into the 400-unit track, so the value is 100 / 400 * 200 = 50. Dragging
    // to 900, past the end at 500, stops at the maximum.
    ui.pointerDown(1, {200, 320});
    EXPECT_FLOAT_EQ(slider.value, 50);
    ui.pointerMove(1, {900, 320});
    EXPECT_FLOAT_EQ(slider.value, 200);
    ui.pointerUp(1, {900, 320});
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"Value:5000", "Value:20000"}));

    // x 120 would set 10 on a slider that can be used; here the value must stay at 200.
    slider.interactable = false; // a progress bar
    ui.pointerDown(2, {120, 320});
    ui.pointerUp(2, {120, 320});
    EXPECT_FLOAT_EQ(slider.value, 200);
}

// ---------------------------------------------------------------- scene files

TEST_F(UiTest, ButtonBindingsComeFromSceneFiles) {
    TempDir dir;
    std::string previous = eng::AssetPaths::root();
    eng::AssetPaths::setRoot(dir.str());
    // The target "ctrl" is an object's id, not its name. The first click binding leaves out the
    // component, so only the object and the operation's name identify it, while the second names
    // the component too. An argument may be a number or a string.
    dir.write("scenes/menu.json", R"({"objects": [
      {"id": "ctrl", "name": "Controller", "components": [{"type": "UiProbe"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 2}],
       "children": [
         {"name": "Coins", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [10, 10], "size": [100, 50]},
           {"type": "Image", "color": [1, 0.5, 0, 1]},
           {"type": "Button", "hitPadding": {"left": 5, "top": 5, "right": 5, "bottom": 5},
            "onPress": [{"target": "ctrl", "call": "Press"}],
            "onClick": [{"target": "ctrl", "call": "Open", "arg": 3}, {"target": "ctrl", "component": "UiProbe", "call": "Say", "arg": "coins"}]}
         ]}
       ]}
    ]})");
    // No object has the id nobody, so the load must fail instead of leaving a button that calls
    // nothing.
    dir.write("scenes/bad.json", R"({"objects": [
      {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Button", "onClick": [{"target": "nobody", "call": "Open"}]}]}
    ]})");
    engine.scenes().setScene("Menu", "scenes/menu.json");
    engine.scenes().setScene("Bad", "scenes/bad.json");
    ASSERT_TRUE(engine.scenes().load("Menu"));
    // (8, 8) is outside the art, which starts at 10, but inside the padding, which starts at 5, so
    // the tap also proves that hitPadding was read.
    tap({8, 8});
    auto* probe = engine.activeScene().find("Controller")->getComponent<UiProbe>();
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Press", "Open3", "Say:coins"}));

    LogRecorder log;
    EXPECT_FALSE(engine.scenes().load("Bad"));
    EXPECT_TRUE(log.contains("scenes/bad.json"));
    EXPECT_TRUE(log.contains("no object 'nobody'"));
    eng::AssetPaths::setRoot(previous);
}

} // namespace
} // namespace test
