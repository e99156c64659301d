#pragma once
// The same texture scrolling as BackGroundController, always after the main camera, run either
// every frame or every physics step (timeBase; the physics step by default, which steps the
// layers at a steady rate whatever the frame rate).
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Ref.h"

namespace eng {
class SpriteRenderer;
}

class BackGroundControllerX : public eng::Component {
    ENG_COMPONENT(BackGroundControllerX)
public:
    enum class TimeBase { EveryFrame = 0, EveryPhysicsStep = 1 };

    eng::Ref<eng::SpriteRenderer> Background, Midground, Forceground;
    float speedBG = 0, speedMG = 0, speedFG = 0;
    TimeBase timeBase = TimeBase::EveryPhysicsStep;

    float startPosX = 0;

protected:
    void onFirstFrame() override;
    void afterUpdate() override;
    void physicsStep() override;

private:
    void scroll();
};

template <> struct eng::EnumNames<BackGroundControllerX::TimeBase> {
    static constexpr std::pair<const char*, BackGroundControllerX::TimeBase> values[] = {
        {"EveryFrame", BackGroundControllerX::TimeBase::EveryFrame},
        {"EveryPhysicsStep", BackGroundControllerX::TimeBase::EveryPhysicsStep}};
};
