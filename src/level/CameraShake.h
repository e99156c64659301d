#pragma once
// Shakes an object (its own by default): DoShake jitters the target's position and turns it a
// little for as long as the intensity, lowered by shakeDecay every frame, stays positive. The
// target is left where the last jitter put it. The shake can repeat: first after timeShake
// seconds, then every timeRate seconds (auto at level start, DoShakeManually, DoShakeCustom),
// until StopShake or the component is disabled.
//
// The jitter acts on the target's local position and rotation, so a child of a moving object (a
// camera under the object that follows the player) shakes around where its parent takes it.
// Random values come from the engine's seeded generator.
#include "platform/audio/AudioClip.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class CameraShake : public eng::Component {
    ENG_COMPONENT(CameraShake)
public:
    // ---- configured ----
    eng::Ref<eng::SceneObject> target; // own object when not set
    eng::Asset<eng::AudioClip> sound;
    float shakeDecay = 0.02f;    // intensity lost per frame
    float shakeIntensity = 0.3f; // starting jitter radius, world units
    float wide = 0.2f;           // share of the intensity applied to the rotation
    float timeShake = 1;         // first repeat after this many seconds
    float timeRate = 1;          // then every this many seconds
    bool autoShake = false;      // file field "auto": repeat from the level start

    // ---- state ----
    bool Shaking = false;
    float ShakeDecay = 0;
    float ShakeIntensity = 0;
    eng::Vec3 OriginalPos;
    float OriginalRot = 0; // degrees
    bool isWorking = false; // a repetition is scheduled

    void DoShake();
    void DoShakeManually();
    void DoShakeCustom(float firstDelay, float rate);
    void StopShake();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void update() override;
    void onDisable() override;

private:
    eng::SceneObject* shaken() const;
};
