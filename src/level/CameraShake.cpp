/*
 * Starts, runs and repeats a shake. DoShake() records the target's pose and loads the intensity;
 * update() then puts the target at a random offset from that pose each frame and lowers the
 * intensity until it is no longer positive. Repeats are a separate schedule that names DoShake, so
 * StopShake() cancels further ones without cutting the intensity of a shake already under way.
 */
#include "level/CameraShake.h"

#include "core/SoundManager.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Random.h"
#include "platform/scene/TypeBuilder.h"

#include <cmath>

namespace {

// Draws points in a cube until one falls inside the unit ball, which spreads them evenly through
// it. Each try takes three values, so the number taken from the shared generator varies.
eng::Vec3 insideUnitSphere(eng::Random& random) {
    for (;;) {
        eng::Vec3 p{random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) return p;
    }
}

// The rotation about z as a unit quaternion with its components pushed by up to `amount`, back to
// an angle about z. (Pushing the other two components would only tilt the object out of the
// screen plane, which a 2D transform cannot show.)
float jitteredAngle(float degrees, float amount, eng::Random& random) {
    const float half = degrees * eng::Mathf::Deg2Rad / 2;
    float z = std::sin(half), w = std::cos(half);
    z += random.range(-amount, amount);
    w += random.range(-amount, amount);
    // A zero pair holds no direction, so the angle is left as it was.
    if (z == 0 && w == 0) return degrees;
    // Only the ratio of z to w matters, so the pushed pair needs no normalising: z = 0.06 and w =
    // 1 give about 6.9 degrees.
    return 2 * std::atan2(z, w) * eng::Mathf::Rad2Deg;
}

} // namespace

void CameraShake::describe(eng::TypeBuilder<CameraShake>& t) {
    t.field("target", &CameraShake::target);
    t.field("sound", &CameraShake::sound);
    t.field("shakeDecay", &CameraShake::shakeDecay);
    t.field("shakeIntensity", &CameraShake::shakeIntensity);
    t.field("wide", &CameraShake::wide);
    t.field("timeShake", &CameraShake::timeShake);
    t.field("timeRate", &CameraShake::timeRate);
    // The file name of the field is a C++ keyword, hence the different member name.
    t.field("auto", &CameraShake::autoShake);
    t.call("DoShake", &CameraShake::DoShake);
    t.call("DoShakeManually", &CameraShake::DoShakeManually);
    t.call("StopShake", &CameraShake::StopShake);
}
ENG_REGISTER_COMPONENT(CameraShake)

void CameraShake::onCreate() {
    if (shakeDecay <= 0)
        eng::Log::warning("CameraShake on '{}': shakeDecay {} is not positive, so a shake never ends",
                          gameObject().name(), shakeDecay);
}

void CameraShake::onFirstFrame() {
    if (autoShake) DoShakeManually();
}

eng::SceneObject* CameraShake::shaken() const {
    if (eng::SceneObject* o = target.get()) return o;
    return &gameObject();
}

void CameraShake::DoShake() {
    if (!sound.empty()) SoundManager::PlaySfx(sound);
    const eng::Transform& t = shaken()->transform();
    // update() adds every offset to this recorded pose rather than to the current one, so offsets
    // do not pile up within a shake.
    OriginalPos = t.localPosition();
    OriginalRot = t.localRotation();
    // Working copies: update() counts the intensity down, while the configured value stays for the
    // next shake.
    ShakeDecay = shakeDecay;
    ShakeIntensity = shakeIntensity;
    Shaking = true;
}

void CameraShake::update() {
    if (ShakeIntensity <= 0) return;
    eng::Random& random = eng::Random::shared();
    eng::Transform& t = shaken()->transform();
    t.setLocalPosition(OriginalPos + insideUnitSphere(random) * ShakeIntensity);
    t.setLocalRotation(jitteredAngle(OriginalRot, ShakeIntensity * wide, random));
    // Lost per frame, not per second: 0.3 with a decay of 0.02 lasts about 15 frames, however long
    // they are.
    ShakeIntensity -= ShakeDecay;
    if (ShakeIntensity <= 0) Shaking = false;
}

void CameraShake::DoShakeManually() { DoShakeCustom(timeShake, timeRate); }

void CameraShake::DoShakeCustom(float firstDelay, float rate) {
    // One repetition at a time: asking again restarts it rather than doubling it.
    cancelInvoke("DoShake");
    invokeRepeating("DoShake", firstDelay, rate);
    isWorking = true;
}

void CameraShake::StopShake() {
    cancelInvoke("DoShake");
    isWorking = false;
}

void CameraShake::onDisable() { StopShake(); }
