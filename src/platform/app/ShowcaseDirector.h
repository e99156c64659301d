#pragma once
// Runs the showcase scene: the player walks (arrow keys, or by itself until a key is pressed) over
// two parallax layers and a ground strip, the camera follows, space plays the jump sound with a
// puff of dust, Q shakes the screen, F flashes the player white. Art comes from the generated
// atlases (the assets build target).
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace eng {

class ShowcaseDirector : public Component {
    ENG_COMPONENT(ShowcaseDirector)
public:
    Ref<SpriteRenderer> player;
    Ref<Camera> camera;
    Ref<SpriteRenderer> farLayer, nearLayer, ground, soil;
    Ref<ParticleSystem> dust;
    Ref<AudioSource> audio;
    Ref<TextRenderer> caption;
    std::string playerAtlas = "art/player";
    std::string idleAnimation = "player/idle";
    std::string runAnimation = "player/run";
    std::string farSprite = "art/backgrounds#far/far";
    std::string nearSprite = "art/backgrounds#near/near";
    std::string groundSprite = "art/tiles#ground/top";
    std::string soilSprite = "art/tiles#ground/inner";
    Asset<AudioClip> jumpSound;
    float walkSpeed = 3;
    float farFactor = 0.1f, nearFactor = 0.4f;
    bool autoWalk = true;
    float walkRange = 4;

protected:
    void onCreate() override;
    void update() override;
    void afterUpdate() override;

private:
    void setAnimation(bool running);

    std::vector<std::shared_ptr<const Sprite>> idle_, run_;
    std::vector<float> idleTimes_, runTimes_;
    bool running_ = false;
    float frameClock_ = 0;
    size_t frame_ = 0;
    float facing_ = 1;
    float flashLeft_ = 0;
};

} // namespace eng
