/*
 * Describes each tween as TweenSystem::Settings and hands it to the current TweenSystem. The spec
 * builders wrap a property in a read and a write closure over four floats and fill in the target,
 * end value and duration. The public functions then adjust that description, if needed, and pass
 * it to startOrRefuse.
 */
#include "platform/tween/Tweens.h"

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenSystem.h"

namespace eng::tweens {

namespace {

// With no tween system running, this logs an error and returns an empty handle.
Tween startOrRefuse(TweenSystem::Settings settings) {
    TweenSystem* s = TweenSystem::current();
    if (!s) {
        Log::error("a tween was started but no tween system runs");
        return {};
    }
    return s->start(std::move(settings));
}

using Values = TweenSystem::Values;

// The two member pointers choose the property, so world position, local position and scale share
// this code. The closures hold a bare Transform pointer, which relies on target: the tween ends
// when the object owning the transform is destroyed.
TweenSystem::Settings vec3Spec(Transform& t, Vec3 end, float duration, Vec3 (Transform::*get)() const,
                           void (Transform::*set)(Vec3)) {
    TweenSystem::Settings s;
    s.target = &t.gameObject();
    // The fourth float is padding; x, y and z alone are animated.
    s.size = 3;
    Transform* tr = &t;
    s.read = [tr, get] {
        Vec3 v = (tr->*get)();
        return Values{v.x, v.y, v.z, 0};
    };
    s.write = [tr, set](const Values& v) { (tr->*set)(Vec3{v[0], v[1], v[2]}); };
    s.end = {end.x, end.y, end.z, 0};
    s.duration = duration;
    return s;
}

TweenSystem::Settings angleSpec(Transform& t, float end, float duration) {
    TweenSystem::Settings s;
    s.target = &t.gameObject();
    Transform* tr = &t;
    s.read = [tr] { return Values{tr->localRotation(), 0, 0, 0}; };
    s.write = [tr](const Values& v) { tr->setLocalRotation(v[0]); };
    s.end = {end, 0, 0, 0};
    s.duration = duration;
    // Lets incremental loops drop full turns instead of letting the angle grow.
    s.wrap = 360;
    return s;
}

} // namespace

Tween to(const Trackable* target, std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    // Checked before starting because calling an empty std::function throws, and that would
    // otherwise happen later, inside the tween.
    if (!get || !set) {
        Log::error("tweens::to needs a getter and a setter");
        return {};
    }
    TweenSystem::Settings s;
    s.target = target;
    s.read = [get = std::move(get)] { return Values{get(), 0, 0, 0}; };
    s.write = [set = std::move(set)](const Values& v) { set(v[0]); };
    s.end = {end, 0, 0, 0};
    s.duration = duration;
    return startOrRefuse(std::move(s));
}

Tween move(Transform& t, Vec3 worldPosition, float duration) {
    return startOrRefuse(vec3Spec(t, worldPosition, duration, &Transform::position, &Transform::setPosition));
}

Tween moveLocal(Transform& t, Vec3 localPosition, float duration) {
    return startOrRefuse(vec3Spec(t, localPosition, duration, &Transform::localPosition, &Transform::setLocalPosition));
}

Tween rotate(Transform& t, float localDegrees, float duration) {
    TweenSystem::Settings s = angleSpec(t, localDegrees, duration);
    // From 350 to 10 degrees this turns 20 forward instead of 340 back.
    s.shortestAngle = true;
    return startOrRefuse(std::move(s));
}

Tween rotateBy(Transform& t, float degrees, float duration) {
    // The end slot holds an offset here, which relative() declares: from 30, a rotateBy of 90 ends
    // at 120. shortestAngle stays off, since the short way round would reduce a 360 turn to
    // nothing.
    Tween tw = startOrRefuse(angleSpec(t, degrees, duration));
    tw.relative();
    return tw;
}

Tween scale(Transform& t, Vec3 localScale, float duration) {
    return startOrRefuse(vec3Spec(t, localScale, duration, &Transform::localScale, &Transform::setLocalScale));
}

Tween scale(Transform& t, float uniform, float duration) { return scale(t, Vec3{uniform, uniform, uniform}, duration); }

} // namespace eng::tweens
