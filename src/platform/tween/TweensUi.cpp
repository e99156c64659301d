// Tweens of UI elements.
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace eng::tweens {

namespace {

using Values = TweenSystem::Values;

// Yields an empty handle when there is no tween system.
Tween startOrRefuse(TweenSystem::Settings settings) {
    TweenSystem* s = TweenSystem::current();
    return s ? s->start(std::move(settings)) : Tween();
}

Tween colorOf(Graphic& g, Color c, float duration, bool alphaOnly) {
    TweenSystem::Settings s;
    // The target is the graphic itself, not its object, so kill needs the same Image or Text
    // pointer; killOnObject also finds it through the object.
    s.target = &g;
    Graphic* gp = &g;
    // A fade carries alpha in slot 0 and leaves size at its default of 1. Red, green and blue are
    // never written, so code may change them while the fade runs.
    if (alphaOnly) {
        s.read = [gp] { return Values{gp->color.a, 0, 0, 0}; };
        s.write = [gp](const Values& v) { gp->color.a = v[0]; };
        s.end = {c.a, 0, 0, 0};
    } else {
        s.size = 4;
        s.read = [gp] { return Values{gp->color.r, gp->color.g, gp->color.b, gp->color.a}; };
        // Replaces all four channels at each step, so a colour set elsewhere during the tween,
        // alpha included, is overwritten.
        s.write = [gp](const Values& v) { gp->color = Color{v[0], v[1], v[2], v[3]}; };
        s.end = {c.r, c.g, c.b, c.a};
    }
    s.duration = duration;
    return startOrRefuse(std::move(s));
}

} // namespace

Tween fade(CanvasGroup& g, float alpha, float duration) {
    TweenSystem::Settings s;
    s.target = &g;
    CanvasGroup* gp = &g;
    // The end alpha is stored as given, without a range check. CanvasGroup::effectOn clamps it to
    // 0..1 when it is used, so an ease that overshoots does no harm to the drawn result.
    s.read = [gp] { return Values{gp->alpha, 0, 0, 0}; };
    s.write = [gp](const Values& v) { gp->alpha = v[0]; };
    s.end = {alpha, 0, 0, 0};
    s.duration = duration;
    return startOrRefuse(std::move(s));
}

// The zero red, green and blue are placeholders that colorOf ignores when alphaOnly is true.
Tween fade(Image& i, float alpha, float duration) { return colorOf(i, Color{0, 0, 0, alpha}, duration, true); }
Tween color(Image& i, Color c, float duration) { return colorOf(i, c, duration, false); }
Tween fade(Text& t, float alpha, float duration) { return colorOf(t, Color{0, 0, 0, alpha}, duration, true); }
Tween color(Text& t, Color c, float duration) { return colorOf(t, c, duration, false); }

} // namespace eng::tweens

#include "platform/render/SpriteRenderer.h"

namespace eng::tweens {

namespace {
// The sprite's colour is reached through color() and setColor(), so a step reads and writes it
// whole. Alpha therefore sits in slot 3 for fades too, and size is 4 in both cases, unlike in
// colorOf.
Tween spriteColor(SpriteRenderer& r, Color c, float duration, bool alphaOnly) {
    TweenSystem::Settings s;
    s.target = &r;
    SpriteRenderer* rp = &r;
    s.size = 4;
    s.read = [rp] {
        Color k = rp->color();
        return TweenSystem::Values{k.r, k.g, k.b, k.a};
    };
    // A fade moves only alpha: the other channels keep what the sprite shows at each step.
    s.write = [rp, alphaOnly](const TweenSystem::Values& v) {
        Color k = rp->color();
        // For a fade, v[0] to v[2] head for the zeros passed in by fade() and are discarded; v[3]
        // alone reaches the sprite.
        rp->setColor(alphaOnly ? Color{k.r, k.g, k.b, v[3]} : Color{v[0], v[1], v[2], v[3]});
    };
    s.end = {c.r, c.g, c.b, c.a};
    s.duration = duration;
    TweenSystem* sys = TweenSystem::current();
    if (!sys) return {};
    return sys->start(std::move(s));
}
} // namespace

Tween fade(SpriteRenderer& s, float alpha, float duration) { return spriteColor(s, Color{0, 0, 0, alpha}, duration, true); }
Tween color(SpriteRenderer& s, Color c, float duration) { return spriteColor(s, c, duration, false); }

} // namespace eng::tweens
