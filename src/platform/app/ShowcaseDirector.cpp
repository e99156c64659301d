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

namespace {
// Stand-in art: pixel rows with a tiny palette, scaled by the sprite's pixels per unit.
std::shared_ptr<const Sprite> paint(const std::vector<std::string>& rows, Vec2 pivot, const char* name) {
    int h = int(rows.size()), w = int(rows[0].size());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = 0;
            switch (rows[size_t(y)][size_t(x)]) {
            case 'k': c = 0x1b1325ff; break; // outline
            case 's': c = 0xf2c49bff; break; // skin
            case 'r': c = 0xd8434eff; break; // shirt
            case 'b': c = 0x3b5dc9ff; break; // trousers
            case 'w': c = 0xffffffff; break;
            case 'g': c = 0x5fb04aff; break; // grass
            case 'd': c = 0x8a5a3cff; break; // dirt
            case 'm': c = 0x6c7fb8ff; break; // far hills
            case 'n': c = 0x4f9e6bff; break; // near hills
            case 'c': c = 0xbfe3f5ff; break; // sky
            default: c = 0; break;
            }
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = uint8_t(c >> 24);
            p[1] = uint8_t(c >> 16);
            p[2] = uint8_t(c >> 8);
            p[3] = uint8_t(c);
        }
    auto tex = Texture::fromSurface(s, name);
    return std::make_shared<Sprite>(tex, RectI{0, 0, w, h}, pivot, 24, name);
}

std::vector<std::string> figure(int legs) {
    std::vector<std::string> r = {
        "....kkkk....", "...kssssk...", "...ksksk....", "...kssssk...", "....kssk....", "...krrrrk...",
        "..krrrrrrk..", "..ksrrrrsk..", "...krrrrk...", "...kbbbbk...",
    };
    if (legs == 0) r.insert(r.end(), {"...kb..bk...", "...kb..bk...", "...kk..kk..."});
    if (legs == 1) r.insert(r.end(), {"..kb....bk..", ".kb......bk.", ".kk......kk."});
    if (legs == 2) r.insert(r.end(), {"....kbbk....", "....kbbk....", "....kkkk...."});
    for (auto& row : r) row = row + std::string(size_t(12 - int(row.size())), '.');
    // Double every pixel so the stand-in matches the real art's size (24 px per unit).
    std::vector<std::string> big;
    for (auto& row : r) {
        std::string b;
        for (char c : row) b += std::string(2, c);
        big.push_back(b);
        big.push_back(b);
    }
    return big;
}
} // namespace

void ShowcaseDirector::useStandInArt() {
    Log::warning("showcase: generated art not found, using stand-in art");
    idle_ = {paint(figure(0), {0.5f, 1}, "standin/idle0"), paint(figure(2), {0.5f, 1}, "standin/idle1")};
    idleTimes_ = {0.5f, 0.5f};
    run_ = {paint(figure(1), {0.5f, 1}, "standin/run0"), paint(figure(2), {0.5f, 1}, "standin/run1"),
            paint(figure(1), {0.5f, 1}, "standin/run2"), paint(figure(0), {0.5f, 1}, "standin/run3")};
    runTimes_ = {0.12f, 0.12f, 0.12f, 0.12f};
}

void ShowcaseDirector::onCreate() {
    auto atlas = Atlas::loadAsset(playerAtlas);
    const Atlas::Animation* a = atlas ? atlas->animation(idleAnimation) : nullptr;
    const Atlas::Animation* b = atlas ? atlas->animation(runAnimation) : nullptr;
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
        useStandInArt();
    }
    struct Layer {
        Ref<SpriteRenderer>& r;
        const std::string& name;
        std::vector<std::string> rows;
        Vec2 pivot;
    };
    std::vector<std::string> far = {"cccccccccccccccccccccccccccccccc", "cccccccccccccccccccccccccccccccc",
                                    "cccccccccccmmmcccccccccccccccccc", "ccccccccccmmmmmmcccccccccccccmmc",
                                    "ccccccccmmmmmmmmmmccccccccmmmmmm", "ccccccmmmmmmmmmmmmmmmcccmmmmmmmm",
                                    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"};
    std::vector<std::string> near = {"................................", "......nnnn......................",
                                     "....nnnnnnnn..............nnn...", "..nnnnnnnnnnnn..........nnnnnnn.",
                                     "nnnnnnnnnnnnnnnnnn....nnnnnnnnnn", "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"};
    std::vector<std::string> groundRows = {"gggggggggggggggggggggggg", "gggggggggggggggggggggggg", "dgdddgdddddgddddddgddddd"};
    for (int i = 0; i < 21; ++i) groundRows.push_back(i % 7 == 3 ? "dddddddkdddddddddddddkdd" : "dddddddddddddddddddddddd");
    for (Layer l : {Layer{farLayer, farSprite, far, {0.5f, 1}}, Layer{nearLayer, nearSprite, near, {0.5f, 1}},
                    Layer{ground, groundSprite, groundRows, {0.5f, 0}}}) {
        if (!l.r) continue;
        auto s = Sprite::loadAsset(l.name);
        if (s) l.r->setSprite(s);
        else {
            // Stand-ins are a quarter the size of the real art; scale the tiling to match.
            l.r->setSprite(paint(l.rows, l.pivot, l.name.c_str()));
        }
    }
    if (player && !idle_.empty()) player->setSprite(idle_[0]);
}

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
        if (in->anyKeyHeld()) autoWalk = false;
    }
    Transform& t = player->transform();
    if (autoWalk) {
        // Walk to one end, stand a moment, walk back.
        float x = t.position().x;
        if (facing_ > 0 && x >= walkRange) facing_ = -1;
        else if (facing_ < 0 && x <= -walkRange) facing_ = 1;
        dir = facing_;
    }
    if (dir != 0) {
        facing_ = dir;
        t.translate({dir * walkSpeed * Time::deltaTime(), 0, 0});
    }
    Vec3 s = t.localScale();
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
    if (flashLeft_ > 0) {
        flashLeft_ -= Time::deltaTime();
        if (flashLeft_ <= 0) player->setMaterial(std::shared_ptr<Material>());
    }

    auto& frames = running_ ? run_ : idle_;
    auto& times = running_ ? runTimes_ : idleTimes_;
    if (!frames.empty()) {
        frameClock_ += Time::deltaTime();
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
                                 std::pair{ground.get(), 1.0f}}) {
        if (!layer || !layer->sprite()) continue;
        Vec3 lp = layer->transform().position();
        layer->transform().setPosition({p.x, lp.y, lp.z});
        float tileW = layer->sprite()->worldSize().x * std::fabs(layer->transform().lossyScale().x);
        layer->setTextureOffset({p.x * factor / tileW, 0});
    }
    if (caption) {
        Vec3 cp = caption->transform().position();
        caption->transform().setPosition({p.x, cp.y, cp.z});
    }
}

} // namespace eng
