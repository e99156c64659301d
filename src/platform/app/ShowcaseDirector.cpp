/*
 * Plays a small self-running scene with one player, scrolling layers and a few effects on keys.
 * onCreate loads the frames and layer sprites; update moves the player, handles the keys and
 * advances the animation. afterUpdate then places the camera, layers and caption from the player's
 * new position. The two steps share no other state than that position, so movement belongs in
 * update and anything that follows it in afterUpdate.
 */
#include "platform/app/ShowcaseDirector.h"

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Atlas.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"

#include <SDL.h>

#include <cmath>

namespace eng {

void ShowcaseDirector::describe(TypeBuilder<ShowcaseDirector>& t) {
    t.field("player", &ShowcaseDirector::player);
    t.field("camera", &ShowcaseDirector::camera);
    t.field("farLayer", &ShowcaseDirector::farLayer);
    t.field("nearLayer", &ShowcaseDirector::nearLayer);
    t.field("ground", &ShowcaseDirector::ground);
    t.field("soil", &ShowcaseDirector::soil);
    t.field("soilSprite", &ShowcaseDirector::soilSprite);
    t.field("dust", &ShowcaseDirector::dust);
    t.field("audio", &ShowcaseDirector::audio);
    t.field("caption", &ShowcaseDirector::caption);
    t.field("playerAtlas", &ShowcaseDirector::playerAtlas);
    t.field("idleAnimation", &ShowcaseDirector::idleAnimation);
    t.field("runAnimation", &ShowcaseDirector::runAnimation);
    t.field("farSprite", &ShowcaseDirector::farSprite);
    t.field("nearSprite", &ShowcaseDirector::nearSprite);
    t.field("groundSprite", &ShowcaseDirector::groundSprite);
    t.field("jumpSound", &ShowcaseDirector::jumpSound);
    t.field("walkSpeed", &ShowcaseDirector::walkSpeed);
    t.field("farFactor", &ShowcaseDirector::farFactor);
    t.field("nearFactor", &ShowcaseDirector::nearFactor);
    t.field("autoWalk", &ShowcaseDirector::autoWalk);
    t.field("walkRange", &ShowcaseDirector::walkRange);
}
ENG_REGISTER_COMPONENT(ShowcaseDirector)

void ShowcaseDirector::onCreate() {
    auto atlas = Atlas::loadAsset(playerAtlas);
    const Atlas::Animation* a = atlas ? atlas->animation(idleAnimation) : nullptr;
    const Atlas::Animation* b = atlas ? atlas->animation(runAnimation) : nullptr;
    // Both animations must have frames or neither is loaded, so idle_ and run_ are filled together
    // or stay empty together. Times are kept in step with the frames by index and turned into
    // seconds: 120 ms becomes 0.12.
    if (a && b && !a->frames.empty() && !b->frames.empty()) {
        for (size_t i = 0; i < a->frames.size(); ++i) {
            idle_.push_back(atlas->sprite(a->frames[i]));
            idleTimes_.push_back(float(a->durationsMs[i]) / 1000.0f);
        }
        for (size_t i = 0; i < b->frames.size(); ++i) {
            run_.push_back(atlas->sprite(b->frames[i]));
            runTimes_.push_back(float(b->durationsMs[i]) / 1000.0f);
        }
    } else {
        Log::error("showcase: atlas '{}' lacks the animations '{}' and '{}' (build the assets target)", playerAtlas,
                   idleAnimation, runAnimation);
    }
    for (auto [layer, name] : {std::pair{farLayer.get(), &farSprite}, std::pair{nearLayer.get(), &nearSprite},
                               std::pair{ground.get(), &groundSprite}, std::pair{soil.get(), &soilSprite}})
        if (layer) layer->setSprite(*name); // a missing sprite is logged and leaves the layer empty
    // Gives the player a picture before the first update.
    if (player && !idle_.empty()) player->setSprite(idle_[0]);
}

// Called on each update, so it must do nothing while the state stays the same, or the animation
// would be stuck on its first frame. A real change starts the other animation from its beginning.
void ShowcaseDirector::setAnimation(bool r) {
    if (r == running_) return;
    running_ = r;
    frame_ = 0;
    frameClock_ = 0;
}

void ShowcaseDirector::update() {
    if (!player) return;
    Input* in = Input::current();
    float dir = 0;
    if (in) {
        if (in->keyHeld(SDLK_LEFT)) dir -= 1;
        if (in->keyHeld(SDLK_RIGHT)) dir += 1;
        // The first key held ends the automatic walk for good, as nothing here turns it on again.
        if (in->anyKeyHeld()) autoWalk = false;
    }
    Transform& t = player->transform();
    if (autoWalk) {
        // Walk to one end, stand a moment, walk back.
        float x = t.position().x;
        // The range is measured from x = 0, not from where the player began. With walkRange 4, a
        // player at 4.02 facing right turns and heads left in the same frame. Testing facing_ too
        // keeps it from turning back while still outside the range.
        if (facing_ > 0 && x >= walkRange) facing_ = -1;
        else if (facing_ < 0 && x <= -walkRange) facing_ = 1;
        dir = facing_;
    }
    if (dir != 0) {
        // Updated only while moving, so a player who stops, or holds both arrows, keeps looking
        // the same way.
        facing_ = dir;
        t.translate({dir * walkSpeed * Time::deltaTime(), 0, 0});
    }
    Vec3 s = t.localScale();
    // Mirrors the sprite with a negative x scale. Taking fabs first makes the sign depend on
    // facing_ alone; otherwise a left-facing player would flip on every frame.
    t.setLocalScale({std::fabs(s.x) * (facing_ < 0 ? -1.0f : 1.0f), s.y, s.z});
    setAnimation(dir != 0);
    if (dust) dust->emitting = dir != 0;

    if (in && in->keyPressed(SDLK_SPACE)) {
        if (audio && jumpSound) audio->playOneShot(jumpSound.get(), 0.5f);
        if (dust) dust->emit(12);
    }
    if (in && in->keyPressed(SDLK_q))
        if (Renderer* r = Renderer::current()) r->effects().startQuake();
    if (in && in->keyPressed(SDLK_f)) {
        player->setMaterial(Material::white());
        flashLeft_ = 0.2f;
    }
    // Counts down the 0.2 seconds set by F, then clears the material override once. Pressing F
    // again during a flash restarts the count.
    if (flashLeft_ > 0) {
        flashLeft_ -= Time::deltaTime();
        if (flashLeft_ <= 0) player->setMaterial(std::shared_ptr<Material>());
    }

    auto& frames = running_ ? run_ : idle_;
    auto& times = running_ ? runTimes_ : idleTimes_;
    if (!frames.empty()) {
        frameClock_ += Time::deltaTime();
        // Subtracting the duration instead of zeroing the clock carries the rest over, and the
        // loop catches up after a long frame. With frames of 0.1 seconds and a step of 0.25, it
        // advances two frames and keeps 0.05.
        while (frameClock_ >= times[frame_ % times.size()]) {
            frameClock_ -= times[frame_ % times.size()];
            frame_ = (frame_ + 1) % frames.size();
        }
        player->setSprite(frames[frame_ % frames.size()]);
    }
}

void ShowcaseDirector::afterUpdate() {
    if (!player || !camera) return;
    // The camera follows the player; the layers stay with the camera and scroll their texture by
    // a fraction of its travel, so the far layer moves slowest.
    Vec3 p = player->transform().position();
    Vec3 c = camera->transform().position();
    camera->transform().setPosition({p.x, c.y, c.z});
    for (auto [layer, factor] : {std::pair{farLayer.get(), farFactor}, std::pair{nearLayer.get(), nearFactor},
                                 std::pair{ground.get(), 1.0f}, std::pair{soil.get(), 1.0f}}) {
        // The sprite's pivot and size are needed below, so a layer without one is left where it
        // is.
        if (!layer || !layer->sprite()) continue;
        // Centre the tiled area on the camera whatever the sprite's pivot.
        float scaleX = std::fabs(layer->transform().lossyScale().x);
        float areaW = layer->size().x * scaleX;
        Vec3 lp = layer->transform().position();
        // With pivot x 0 and an area 20 wide, the layer goes to p.x - 10 and so covers p.x - 10 to
        // p.x + 10.
        layer->transform().setPosition({p.x + (layer->sprite()->pivot().x - 0.5f) * areaW, lp.y, lp.z});
        float tileW = layer->sprite()->worldSize().x * scaleX;
        // The area's left edge moves with the camera; offsetting the texture so that a feature sits
        // at camera x times (1 - factor) makes it cross the screen at `factor` of the world's speed.
        float left = p.x - areaW * 0.5f;
        // The offset counts in tiles. For an area of 20, a tile of 2 and factor 0.1, moving the
        // camera from x 0 to 10 changes it from -5 to -4.5: half a tile, or 1 unit of scroll for
        // 10 of travel. Factor 1 scrolls by the full travel, which pins the ground and soil to the
        // world.
        layer->setTextureOffset({(left - p.x * (1 - factor)) / tileW, 0});
    }
    if (caption) {
        Vec3 cp = caption->transform().position();
        caption->transform().setPosition({p.x, cp.y, cp.z});
    }
}

} // namespace eng
