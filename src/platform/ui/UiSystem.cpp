/*
 * Routes fingers and typed text to widgets and draws the enabled canvases. Canvases register
 * themselves in a list shared by all systems; canvases() filters and sorts it, and both drawing
 * and hit testing start from that order, hit testing walking it backwards so that what is seen on
 * top is touched first. pollInput turns the frame's touches into down, move, up and cancel calls,
 * and touches_ remembers which widget holds which finger between them. render refreshes the
 * widgets and then draws, either through a painter that was set or from a pass registered with the
 * renderer. Widget handlers may call back into the system, so its state is updated before they
 * run.
 */
#include "platform/ui/UiSystem.h"

#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/GraphicsUiPainter.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiPainter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// The system created last; the destructor clears it only if no newer system has replaced it.
UiSystem* g_current = nullptr;

std::vector<Canvas*>& canvasList() {
    static std::vector<Canvas*> list; // in the order they were enabled: the tie-break of sorting
    return list;
}

// Pre-order: an element is drawn before its children, children in their order.
void collect(SceneObject& o, std::vector<SceneObject*>& out) {
    // An inactive object hides its whole subtree, since its children are never visited.
    if (!o.activeInHierarchy()) return;
    out.push_back(&o);
    for (SceneObject* c : o.transform().children()) collect(*c, out);
}

std::vector<SceneObject*> elementsOf(Canvas& canvas) {
    std::vector<SceneObject*> out;
    collect(canvas.gameObject(), out);
    return out;
}

// Climbs from the element to the canvas root, inclusive, and returns the nearest enabled widget,
// so touching a label inside a button finds the button. Whether the widget is interactable is left
// to the caller.
Selectable* widgetAt(SceneObject& o, const SceneObject& root) {
    for (SceneObject* p = &o; p; p = p->parentObject()) {
        for (Selectable* s : p->getComponents<Selectable>())
            if (s->enabled()) return s;
        if (p == &root) break;
    }
    return nullptr;
}

// A widget's own hit area counts even without a RectTransform; graphics need one to test the point
// against.
bool catches(SceneObject& o, Vec2 point) {
    for (Selectable* s : o.getComponents<Selectable>())
        if (s->enabled() && s->hits(point)) return true;
    RectTransform* rt = o.getComponent<RectTransform>();
    if (!rt) return false;
    for (Graphic* g : o.getComponents<Graphic>())
        if (g->enabled() && g->raycastTarget && rt->containsCanvasPoint(point)) return true;
    return false;
}

} // namespace

UiSystem::UiSystem() {
    if (g_current) Log::error("a second UI system was created; the new one takes the input");
    g_current = this;
    // Input is looked up at the time of the call, so it may be created after this system or be
    // absent.
    textInputSwitch = [](bool on, const InputField&) {
        if (Input* in = Input::current()) on ? in->startTextInput() : in->stopTextInput();
    };
}

UiSystem::~UiSystem() {
    // The pass's callback captures this, so it must be removed before the system goes. The stored
    // renderer is only used while it is still the current one.
    if (renderer_ && Renderer::current() == renderer_) renderer_->removeCanvasPass(passId_);
    if (g_current == this) g_current = nullptr;
}

UiSystem* UiSystem::current() { return g_current; }
Vec2 UiSystem::screenSize() { return {float(Screen::width()), float(Screen::height())}; }
void UiSystem::setScreenSize(Vec2 pixels) {
    // Sizes below one pixel are ignored, and fractions are cut: 1280.9 becomes 1280.
    if (pixels.x >= 1 && pixels.y >= 1) Screen::setSize(int(pixels.x), int(pixels.y));
}

void UiSystem::addCanvas(Canvas& c) {
    auto& l = canvasList();
    // Adding a canvas twice keeps its first place in the list, and with it its rank among equal
    // sorting orders.
    if (std::find(l.begin(), l.end(), &c) == l.end()) l.push_back(&c);
}
void UiSystem::removeCanvas(Canvas& c) { std::erase(canvasList(), &c); }

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvasList())
        if (c->isActiveAndEnabled() && c->isRoot() && c->gameObject().scene().isLive()) out.push_back(c);
    // Must be stable: canvases enabled as A, B, C with orders 0, 5, 0 come out as A, C, B, so that
    // of two equals the later enabled is drawn on top.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// ---------------------------------------------------------------- hit testing and touches

UiSystem::Hit UiSystem::hitTest(Vec2 pixels) const {
    auto list = canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Canvas& canvas = **it;
        // Canvases can differ in scale, so the point is converted anew for each one.
        Vec2 p = canvas.screenToCanvas(pixels);
        auto elements = elementsOf(canvas);
        for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
            SceneObject& o = **e;
            if (!CanvasGroup::effectOn(o).blocksTouches) continue;
            if (!catches(o, p)) continue;
            return {&o, widgetAt(o, canvas.gameObject()), &canvas, p};
        }
    }
    return {};
}

bool UiSystem::pointerDown(int64_t finger, Vec2 pixels) {
    dropHeldTouchesOfDisabledWidgets();
    // Cancelling first lets the widget that held the finger release it before the entry is
    // overwritten.
    if (touches_.count(finger)) pointerCancel(finger); // a lift we never heard
    Hit h = hitTest(pixels);
    // Runs before the early return, so touching empty space ends editing too.
    if (InputField* f = focused_.get(); f && h.widget != f) f->endEditing();
    if (!h.object) return false;
    Held t;
    t.canvas = h.canvas;
    // A widget that is not interactable gets no events, but the touch is still recorded, so
    // ownsFinger reports it and the world behind stays untouched.
    if (h.widget && h.widget->isInteractable()) t.widget = h.widget;
    touches_[finger] = t;
    // The touch is stored before the widget hears of it, so a handler that calls cancelTouchesOn
    // finds it.
    if (Selectable* w = t.widget.get()) w->pointerDown(int(finger), h.point);
    return true;
}

void UiSystem::pointerMove(int64_t finger, Vec2 pixels) {
    auto it = touches_.find(finger);
    if (it == touches_.end()) return;
    Selectable* w = it->second.widget.get();
    Canvas* c = it->second.canvas.get();
    if (w && c) w->pointerDrag(int(finger), c->screenToCanvas(pixels));
}

void UiSystem::pointerUp(int64_t finger, Vec2 pixels) {
    auto it = touches_.find(finger);
    if (it == touches_.end()) return;
    Held t = it->second;
    // Erased before any handler runs, so a handler that cancels the widget's touches does not meet
    // this finger again. The copy in t keeps what is needed below.
    touches_.erase(it);
    Selectable* w = t.widget.get();
    Canvas* c = t.canvas.get();
    if (!w) return;
    // A widget that was switched off while held, or whose canvas is gone, gets a cancel instead of
    // a lift.
    if (!c || !w->isInteractable()) {
        w->pointerCancel(int(finger));
        return;
    }
    Vec2 p = c->screenToCanvas(pixels);
    // The last argument tells the widget whether the finger lifted over it or had slid off.
    w->pointerUp(int(finger), p, w->hits(p));
}

void UiSystem::pointerCancel(int64_t finger) {
    auto it = touches_.find(finger);
    if (it == touches_.end()) return;
    Held t = it->second;
    touches_.erase(it);
    if (Selectable* w = t.widget.get()) w->pointerCancel(int(finger));
}

void UiSystem::cancelTouchesOn(Selectable& widget) {
    // The ids are gathered first because pointerCancel erases from touches_, which would
    // invalidate the loop's iterator.
    std::vector<int64_t> fingers;
    for (auto& [f, t] : touches_)
        if (t.widget.get() == &widget) fingers.push_back(f);
    for (int64_t f : fingers) pointerCancel(f);
}

void UiSystem::dropHeldTouchesOfDisabledWidgets() {
    std::vector<int64_t> fingers;
    for (auto& [f, t] : touches_)
        if (Selectable* w = t.widget.get(); w && !w->isInteractable()) fingers.push_back(f);
    for (int64_t f : fingers) pointerCancel(f);
}

void UiSystem::textInput(std::string_view utf8) {
    if (InputField* f = focused_.get()) f->insert(utf8);
}

void UiSystem::key(UiKey k) {
    if (InputField* f = focused_.get()) f->key(k);
}

void UiSystem::focus(InputField* field) {
    // unfocus ignores a field that is not the focused one, so the old field must finish while
    // focused_ still points to it. Passing null ends the old field's editing and starts no text
    // input.
    if (InputField* old = focused_.get(); old && old != field) old->endEditing();
    focused_ = field;
    if (field && textInputSwitch) textInputSwitch(true, *field);
}

void UiSystem::unfocus(InputField* field) {
    if (focused_.get() != field) return;
    focused_.reset();
    if (field && textInputSwitch) textInputSwitch(false, *field);
}

// ---------------------------------------------------------------- frame

void UiSystem::refreshWidgets() {
    dropHeldTouchesOfDisabledWidgets();
    // Held as Refs because a refresh may destroy widgets later in the list; the loop below skips
    // those.
    std::vector<Ref<Selectable>> widgets;
    for (Canvas* c : canvases())
        for (SceneObject* o : elementsOf(*c))
            for (Selectable* s : o->getComponents<Selectable>())
                if (s->enabled()) widgets.emplace_back(s);
    for (auto& w : widgets)
        if (Selectable* s = w.get()) s->refresh();
}

void UiSystem::render() {
    refreshWidgets();
    // A painter that was set takes over completely, and no pass is registered.
    if (painter_) {
        draw(*painter_);
        return;
    }
    Renderer* r = Renderer::current();
    // The pass is added once per renderer, not once per frame; a different current renderer gets a
    // pass of its own.
    if (r && r != renderer_) {
        renderer_ = r;
        passId_ = r->addCanvasPass(kCanvasPassOrder, [this](Graphics& g) {
            GraphicsUiPainter painter(g);
            refreshWidgets(); // in case the renderer draws before this system's render phase
            draw(painter);
        });
    }
}

void UiSystem::pollInput() {
    Input* in = Input::current();
    if (!in) return;
    // A tap that went down and up between two frames arrives as one touch already ended.
    std::map<int64_t, bool> alive;
    for (const eng::Touch& t : in->touches()) {
        bool seen = seenFingers_.count(t.id) != 0;
        if (t.phase == TouchPhase::Canceled) {
            if (seen) pointerCancel(t.id);
            continue;
        }
        // An unseen finger goes down where it started, not where it is now. A tap that is already
        // Ended thus gets its down and its up in this one step and is never put in alive.
        if (!seen) pointerDown(t.id, t.startPosition);
        if (t.phase == TouchPhase::Ended) {
            pointerUp(t.id, t.position);
            continue;
        }
        if (t.phase == TouchPhase::Moved) pointerMove(t.id, t.position);
        alive[t.id] = true;
    }
    // Fingers lifted or cancelled above have already left touches_, so the second test keeps them
    // from being cancelled again.
    for (auto& [id, on] : seenFingers_)
        if (!alive.count(id) && touches_.count(id)) pointerCancel(id); // vanished (focus lost)
    seenFingers_ = std::move(alive);

    if (!focused_) return;
    if (!in->textInput().empty()) textInput(in->textInput());
    const std::pair<KeyCode, UiKey> keys[] = {{SDLK_BACKSPACE, UiKey::Backspace}, {SDLK_DELETE, UiKey::Delete},
                                              {SDLK_LEFT, UiKey::Left},           {SDLK_RIGHT, UiKey::Right},
                                              {SDLK_HOME, UiKey::Home},           {SDLK_END, UiKey::End},
                                              {SDLK_RETURN, UiKey::Enter},        {SDLK_KP_ENTER, UiKey::Enter},
                                              {SDLK_ESCAPE, UiKey::Escape}};
    // Focus is checked before each key, since handling one may end the editing.
    for (auto& [code, k] : keys)
        if (focused_ && in->keyPressed(code)) key(k);
    bool ctrl = in->keyHeld(SDLK_LCTRL) || in->keyHeld(SDLK_RCTRL) || in->keyHeld(SDLK_LGUI) || in->keyHeld(SDLK_RGUI);
    if (focused_ && ctrl && in->keyPressed(SDLK_v) && SDL_HasClipboardText()) {
        // SDL hands over a copy that the caller must release with SDL_free.
        char* clip = SDL_GetClipboardText();
        if (clip) {
            textInput(clip);
            SDL_free(clip);
        }
    }
}

void UiSystem::draw(UiPainter& painter) {
    for (Canvas* c : canvases()) {
        auto elements = elementsOf(*c);
        // Which widget tints which graphic.
        std::map<const Graphic*, Selectable*> targets;
        // The map is filled before anything is drawn, because a widget's graphic may sit on an
        // element drawn earlier than the widget itself. If two widgets share a graphic, the later
        // one in drawing order tints it.
        for (SceneObject* o : elements)
            for (Selectable* s : o->getComponents<Selectable>())
                if (s->enabled())
                    if (Graphic* g = s->graphic()) targets[g] = s;
        for (SceneObject* o : elements) drawObject(painter, *o, *c, targets);
    }
}

void UiSystem::drawObject(UiPainter& painter, SceneObject& o, Canvas& canvas, const std::map<const Graphic*, Selectable*>& targets) {
    // drawImage and drawText use the RectTransform without checking it, so elements lacking one
    // must stop here.
    if (!o.getComponent<RectTransform>()) return;
    float alpha = CanvasGroup::effectOn(o).alpha;
    if (alpha <= 0) return;
    for (auto& comp : o.components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g || !g->enabled()) continue;
        Color color = g->color;
        std::string sprite;
        auto* image = dynamic_cast<Image*>(g);
        if (image) sprite = image->sprite;
        if (auto it = targets.find(g); it != targets.end()) {
            color = color * it->second->tint();
            auto v = it->second->visual();
            // The state sprites replace the image's own only when they are set; otherwise the tint
            // alone shows the state.
            if (v == Selectable::Visual::Pressed && !it->second->pressedSprite.empty()) sprite = it->second->pressedSprite;
            if (v == Selectable::Visual::Disabled && !it->second->disabledSprite.empty()) sprite = it->second->disabledSprite;
        }
        // The group's alpha multiplies the graphic's: 0.8 in a group at 0.5 is drawn at 0.4.
        color.a *= alpha;
        if (color.a <= 0) continue;
        if (image) drawImage(painter, *image, canvas, color, sprite);
        else if (auto* text = dynamic_cast<Text*>(g)) drawText(painter, *text, canvas, color);
    }
}

void UiSystem::drawImage(UiPainter& painter, Image& image, Canvas& canvas, Color color, const std::string& sprite) {
    RectTransform& rt = *image.gameObject().getComponent<RectTransform>();
    UiRect r = rt.rect();
    float scale = canvas.scale();
    // The right-hand map applies first: element space to canvas units, then canvas units to
    // pixels.
    UiMatrix m = UiMatrix::scale({scale, scale}) * rt.toCanvas();
    if (image.preserveAspect && !sprite.empty())
        if (auto size = painter.spriteSize(sprite); size && size->x > 0 && size->y > 0 && r.w > 0 && r.h > 0) {
            // The smaller ratio makes the whole sprite fit, and the rest is split evenly on both
            // sides. A 50x50 sprite in a 200x100 rectangle gets k = min(4, 2) = 2, so it is
            // 100x100 and moves 50 to the right.
            float k = std::min(r.w / size->x, r.h / size->y);
            Vec2 s{size->x * k, size->y * k};
            r = {r.x + (r.w - s.x) / 2, r.y + (r.h - s.y) / 2, s.x, s.y};
        }
    float fill = image.fillMethod == FillMethod::None ? 1.0f : Mathf::clamp01(image.fillAmount);
    if (fill <= 0) return;
    std::vector<UiVertex> v;
    std::vector<int> idx;
    auto vertex = [&](Vec2 p) {
        // The uv comes from the point's place in the full rectangle, so a partial fill crops the
        // sprite instead of squeezing it: a horizontal fill of 0.25 from the left spans u from 0
        // to 0.25. An empty side gives 0 rather than a division by zero.
        Vec2 uv{r.w != 0 ? (p.x - r.x) / r.w : 0, r.h != 0 ? (p.y - r.y) / r.h : 0};
        v.push_back({m.apply(p), uv, color});
    };
    auto quad = [&](UiRect q) {
        int b = int(v.size());
        vertex({q.x, q.y});
        vertex({q.x + q.w, q.y});
        vertex({q.x + q.w, q.y + q.h});
        vertex({q.x, q.y + q.h});
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    };
    switch (image.fillMethod) {
    case FillMethod::None: quad(r); break;
    case FillMethod::Horizontal:
        // Origin 1 keeps the right edge fixed and any other value the left one.
        if (image.fillOrigin == 1) quad({r.x + r.w * (1 - fill), r.y, r.w * fill, r.h});
        else quad({r.x, r.y, r.w * fill, r.h});
        break;
    case FillMethod::Vertical:
        // Origin 1 fills from the top, any other value from the bottom. As y points down, a height
        // of 100 filled to 0.3 from the bottom starts 70 below the top and is 30 high.
        if (image.fillOrigin == 1) quad({r.x, r.y, r.w, r.h * fill});
        else quad({r.x, r.y + r.h * (1 - fill), r.w, r.h * fill});
        break;
    case FillMethod::Radial: {
        // A fan from the centre; y is down, so growing angles turn clockwise on screen.
        Vec2 c = r.center();
        float hw = r.w / 2, hh = r.h / 2;
        if (hw <= 0 || hh <= 0) return;
        static const float kStart[4] = {90, 0, 270, 180}; // bottom, right, top, left
        float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
        // The sign carries the direction. Filling 0.25 clockwise from the bottom sweeps from 90 to
        // 180 degrees, the left side.
        float sweep = 360 * fill * (image.fillClockwise ? 1 : -1);
        // Finds where a ray from the centre leaves the rectangle: the nearer of the vertical and
        // horizontal edges wins. With half sizes of 50 at 45 degrees, both distances are about
        // 70.7, which is the corner. A ray parallel to an edge pair gets a huge distance, so the
        // other pair decides.
        auto boundary = [&](float deg) {
            float a = deg * Mathf::Deg2Rad;
            Vec2 d{std::cos(a), std::sin(a)};
            float t = std::min(std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f, std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f);
            return c + d * t;
        };
        std::vector<float> angles{start};
        float cornerAngles[4];
        // Goes top-left, top-right, bottom-right, bottom-left; a square gives -135, -45, 45 and
        // 135 degrees.
        for (int i = 0; i < 4; ++i)
            cornerAngles[i] = std::atan2((i < 2 ? -hh : hh), (i == 0 || i == 3 ? -hw : hw)) * Mathf::Rad2Deg;
        std::vector<float> inside;
        for (float ca : cornerAngles) {
            // The corner's angle measured from the start in the sweep's direction.
            float rel = std::fmod((ca - start) * (sweep >= 0 ? 1 : -1) + 720.0f, 360.0f);
            // Corners within the sweep become extra points, as a straight edge between the sweep's
            // ends would cut them off. Clockwise from 90, the corner at 45 is at 315 and the one
            // at 135 is at 45, so a sweep of 90 keeps just the latter. Corners exactly on an end
            // are left out, since that end is already a point.
            if (rel > 0 && rel < std::fabs(sweep)) inside.push_back(rel);
        }
        // The fan joins neighbouring points, so they must follow the sweep's order.
        std::sort(inside.begin(), inside.end());
        for (float rel : inside) angles.push_back(start + rel * (sweep >= 0 ? 1 : -1));
        angles.push_back(start + sweep);
        vertex(c);
        for (float a : angles) vertex(boundary(a));
        // Vertex 0 is the centre, and each pair of neighbouring boundary points closes a triangle
        // with it: angles 90, 135 and 180 make two.
        for (int i = 1; i + 1 < int(v.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
        break;
    }
    }
    painter.drawTriangles(sprite, v, idx);
}

void UiSystem::drawText(UiPainter& painter, Text& text, Canvas& canvas, Color color) {
    RectTransform& rt = *text.gameObject().getComponent<RectTransform>();
    float scale = canvas.scale();
    UiMatrix m = rt.toCanvas();
    // The length of the transformed y axis is the element's vertical scale, whatever its rotation.
    // A font size of 20 on a canvas scaled by 1.5, in an element stretched to 2, gives 60 pixels.
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    float px = text.fontSize * scale * sy;
    UiRect b = rt.canvasBounds();
    UiRect box{b.x * scale, b.y * scale, b.w * scale, b.h * scale};
    InputField* field = focused_.get();
    bool caretHere = field && field->textComponent.get() == &text && field->caretVisible(Time::unscaledTime());
    // An empty field still goes on when its caret is showing, so the caret can be placed.
    if (px < 1 || (text.text.empty() && !caretHere)) return;
    auto measure = [&](std::string_view s) { return painter.textWidth(text.font, px, s); };
    // The floor of 0.1 keeps the line height from collapsing to zero or turning negative. Layout
    // and caret share this value, so the caret matches the lines.
    float lh = painter.lineHeight(text.font, px) * std::max(0.1f, text.lineSpacing);
    auto lines = TextLayout::layout(text.text, box, text.alignment, text.wrap, lh, measure);
    // Empty lines draw nothing but stay in the list, which caretPosition needs to place a caret on
    // them.
    for (const TextLine& l : lines)
        if (l.end > l.begin)
            painter.drawText(text.font, px, std::string_view(text.text).substr(l.begin, l.end - l.begin), l.position, color);
    if (caretHere) {
        // caretPosition works with byte offsets, so the field's caret is converted first.
        size_t at = utf8::offsetOf(text.text, field->caret());
        Vec2 p = TextLayout::caretPosition(text.text, lines, at, lh, box, text.alignment, measure);
        // Two canvas units wide, but at least one pixel so that it does not vanish on a small
        // screen.
        float w = std::max(1.0f, 2 * scale);
        std::vector<UiVertex> v{{{p.x, p.y}, {}, color}, {{p.x + w, p.y}, {}, color}, {{p.x + w, p.y + lh}, {}, color}, {{p.x, p.y + lh}, {}, color}};
        painter.drawTriangles("", v, {0, 1, 2, 0, 2, 3});
    }
}

} // namespace eng
