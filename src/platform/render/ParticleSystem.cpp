/*
 * Emits, moves and draws short-lived sprites. simulate is the heart: it ages and removes
 * particles, then adds new ones from bursts and the steady rate, all through spawnOne, which
 * enforces the cap. worldBounds and draw only read the resulting list, and both add the emitter's
 * position when particles are kept in local space. Stopping ends emission but not simulation, so
 * simulate must go on being called for the remaining particles to die.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeBuilder.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

void ParticleBurst::describe(TypeBuilder<ParticleBurst>& t) {
    t.field("time", &ParticleBurst::time);
    t.field("count", &ParticleBurst::count);
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.base<Drawable>();
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("looping", &ParticleSystem::looping);
    t.field("duration", &ParticleSystem::duration);
    t.field("emissionRate", &ParticleSystem::emissionRate);
    t.field("emitting", &ParticleSystem::emitting);
    t.field("bursts", &ParticleSystem::bursts);
    t.field("startLifetime", &ParticleSystem::startLifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("endSize", &ParticleSystem::endSize);
    t.field("gravityModifier", &ParticleSystem::gravityModifier);
    t.field("spreadAngle", &ParticleSystem::spreadAngle);
    t.field("radius", &ParticleSystem::radius);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("worldSpace", &ParticleSystem::worldSpace);
    t.field("destroyWhenDone", &ParticleSystem::destroyWhenDone);
    t.field("sprite", &ParticleSystem::spriteAsset_);
    t.call("Play", &ParticleSystem::play);
    t.call("Clear", &ParticleSystem::clear);
}
ENG_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::onCreate() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    // Only a stopped system starts a fresh cycle; calling play again while it runs does not replay
    // the bursts.
    if (!playing_) {
        cycleTime_ = 0;
        emitCarry_ = 0;
    }
    playing_ = true;
}

void ParticleSystem::stop(bool clearToo) {
    playing_ = false;
    if (clearToo) clear();
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawnOne();
}

void ParticleSystem::spawnOne() {
    // At the cap new particles are dropped, not queued, and no random numbers are drawn for them.
    if (int(particles_.size()) >= maxParticles) return;
    Random& rnd = Engine::exists() ? Engine::current().random() : Random::shared();
    Particle p;
    const Transform& tr = transform();
    Vec3 origin = tr.position();
    // In local mode positions are kept relative to the emitter, and draw and worldBounds add its
    // current position, so living particles follow it. In world mode they stay where they were
    // born.
    Vec2 base = worldSpace ? Vec2{origin.x, origin.y} : Vec2{};
    if (radius > 0) {
        // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
        // radius, and that inner circle holds a quarter of the area. Without it they would crowd
        // the centre.
        float a = rnd.range(0.0f, 6.2831853f), r = radius * std::sqrt(rnd.value());
        base += Vec2{std::cos(a) * r, std::sin(a) * r};
    }
    p.position = base;
    Vec2 up = tr.up();
    // A negative vertical scale reverses the emission direction.
    if (tr.lossyScale().y < 0) up = -up;
    // spreadAngle is the limit to either side, so 25 gives a fan 50 degrees wide. The next line
    // rotates the up vector by the drawn angle.
    float spread = rnd.range(-spreadAngle, spreadAngle) * 3.14159265f / 180.0f;
    Vec2 dir{up.x * std::cos(spread) - up.y * std::sin(spread), up.x * std::sin(spread) + up.y * std::cos(spread)};
    p.velocity = dir * rnd.range(startSpeed.x, startSpeed.y);
    // The floor keeps the lifetime above zero, as draw divides age by it.
    p.lifetime = std::max(0.001f, rnd.range(startLifetime.x, startLifetime.y));
    p.size = rnd.range(startSize.x, startSize.y);
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    // A negative step counts as zero: nothing ages, and the burst window below is empty.
    if (dt < 0) dt = 0;
    // Age and move the living first, so a particle born this step starts at the emitter.
    Vec2 g{0, -9.81f * gravityModifier};
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // The dead go before anything is emitted, so their places under maxParticles are free again in
    // this same step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) {
        // Reached only once stopped and empty; the destroy-requested check keeps later steps from
        // asking again.
        if (destroyWhenDone && particles_.empty() && !gameObject().isDestroyRequested() && Engine::exists())
            Engine::current().destroy(gameObject());
        return;
    }
    float before = cycleTime_;
    float after = cycleTime_ + dt;
    // The window includes its start but not its end, so a burst exactly on a step boundary fires
    // in the later step only, not twice.
    for (const auto& b : bursts)
        if (b.time >= before && b.time < after) emit(b.count);
    if (emitting && emissionRate > 0) {
        // The fraction is carried over, or short steps would never emit: at rate 10 and dt 0.016
        // each step adds 0.16, the seventh reaches 1.12, emits one and keeps 0.12.
        emitCarry_ += emissionRate * dt;
        int n = int(emitCarry_);
        emitCarry_ -= float(n);
        emit(n);
    }
    cycleTime_ = after;
    if (duration > 0 && cycleTime_ >= duration) {
        if (looping) {
            // Keeping the remainder holds the cycle in time: with duration 1, a step from 0.95 to
            // 1.05 continues at 0.05. A burst at time 0 then fires below, as the next window
            // starts at 0.05.
            cycleTime_ = std::fmod(cycleTime_, duration);
            // Bursts at the start of the new cycle that this step already passed.
            for (const auto& b : bursts)
                if (b.time < cycleTime_) emit(b.count);
        } else {
            // Particles already born live on; the branch for stopped systems above takes over from
            // the next step.
            playing_ = false;
        }
    }
}

const Sprite* ParticleSystem::drawSprite() const {
    // A sprite set from code wins over the asset from the file, and the built-in dot serves when
    // neither is there.
    if (sprite_) return sprite_.get();
    if (auto s = spriteAsset_.get()) return s.get();
    // A soft round dot, made once.
    static std::shared_ptr<Sprite> dot = [] {
        const int n = 16;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Distance is measured from pixel centres and scaled so the edge of the square is
                // 1: column 0 gives (0.5 - 8) / 8 = -0.9375.
                float dx = (float(x) + 0.5f - n / 2.0f) / (n / 2.0f), dy = (float(y) + 0.5f - n / 2.0f) / (n / 2.0f);
                float d = std::sqrt(dx * dx + dy * dy);
                auto* px = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                px[0] = px[1] = px[2] = 255;
                // Opacity falls linearly from the centre, with an extra fade over the outer third:
                // distance 0.5 gives 127, distance 0.9 gives 0.1 * 0.3 * 255, or 7. The corners,
                // beyond 1, clamp to zero.
                px[3] = uint8_t(std::clamp(1.0f - d, 0.0f, 1.0f) * 255 * std::min(1.0f, (1.0f - d) * 3));
            }
        auto tex = Texture::fromSurface(s, "particle");
        return std::make_shared<Sprite>(tex, RectI{0, 0, n, n}, Vec2{0.5f, 0.5f}, float(n), "particle");
    }();
    return dot.get();
}

bool ParticleSystem::worldBounds(WorldBounds& out) const {
    if (particles_.empty()) return false;
    Vec2 off{};
    if (!worldSpace) {
        Vec3 o = transform().position();
        off = {o.x, o.y};
    }
    float big = 0;
    // Starts inside out so that the first particle sets all four sides; the early return
    // guarantees there is one.
    out = {1e30f, 1e30f, -1e30f, -1e30f};
    for (auto& p : particles_) {
        Vec2 q = p.position + off;
        out.minX = std::min(out.minX, q.x);
        out.minY = std::min(out.minY, q.y);
        out.maxX = std::max(out.maxX, q.x);
        out.maxY = std::max(out.maxY, q.y);
        // Size runs from p.size to p.size * endSize, so the larger end covers the whole life. The
        // full size is used as margin although the quad reaches only half of it from its centre.
        big = std::max(big, p.size * std::max(1.0f, endSize));
    }
    out = {out.minX - big, out.minY - big, out.maxX + big, out.maxY + big};
    return true;
}

void ParticleSystem::draw(const CameraView& view) {
    const Sprite* s = drawSprite();
    if (!s) return;
    auto mat = material();
    Vec2 off{};
    if (!worldSpace) {
        Vec3 o = transform().position();
        off = {o.x, o.y};
    }
    for (auto& p : particles_) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // endSize multiplies the birth size: size 0.2 with endSize 3 is 0.4 units at half life.
        float size = p.size * (1 + (endSize - 1) * t) * view.pixelsPerUnit;
        Vec2 c = view.toScreen(p.position + off);
        view.graphics->drawTexture(*s->texture(), s->rect(), {c.x - size * 0.5f, c.y - size * 0.5f, size, size},
                                   Color::lerp(startColor, endColor, t), 0, {}, false, false, mat.get());
    }
}

} // namespace eng
