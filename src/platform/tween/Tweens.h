#pragma once
// Starting tweens on common targets. Each returns the Tween handle for chaining settings; the
// default ease is OutQuad, played once on scaled time. Transform tweens target the object, so
// TweenSystem::kill(&object) stops them.
#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/tween/Tween.h"

#include <functional>

namespace eng {

class CanvasGroup;
class SpriteRenderer;
class Image;
class Text;
class Trackable;
class Transform;

namespace tweens {

// Any float through a getter and a setter; target (may be null) is what kill(target) matches and
// whose destruction ends the tween.
Tween to(const Trackable* target, std::function<float()> get, std::function<void(float)> set, float end, float duration);

Tween move(Transform& t, Vec3 worldPosition, float duration);
Tween moveLocal(Transform& t, Vec3 localPosition, float duration);
// To an absolute local angle, the short way round.
Tween rotate(Transform& t, float localDegrees, float duration);
// By an angle (any size, e.g. 360 for a full turn); with LoopType::Incremental and -1 loops it
// turns forever without the angle growing.
Tween rotateBy(Transform& t, float degrees, float duration);
Tween scale(Transform& t, Vec3 localScale, float duration);
Tween scale(Transform& t, float uniform, float duration);

Tween fade(CanvasGroup& g, float alpha, float duration);
Tween fade(Image& i, float alpha, float duration);
Tween color(Image& i, Color c, float duration);
Tween fade(Text& t, float alpha, float duration);
Tween color(Text& t, Color c, float duration);
Tween fade(SpriteRenderer& s, float alpha, float duration);
Tween color(SpriteRenderer& s, Color c, float duration);

} // namespace tweens
} // namespace eng
