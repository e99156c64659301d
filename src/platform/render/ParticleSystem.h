#pragma once
// A simple particle emitter for dust, sparks, jet flames and slide smoke. Particles start at the
// object (within `radius`), fly at startSpeed along the emitter's up direction spread by
// `spreadAngle` degrees, fall with gravityModifier x 9.81, and fade from startColor to endColor
// over their lifetime. Emission: `emissionRate` per second while playing and emitting, plus bursts
// at times within each `duration` cycle, plus emit(n). Random draws come from the engine's seeded
// generator, so replays repeat the same particles. Simulated in scaled time in the animate phase.
//
// File fields: playOnAwake, looping, duration, emissionRate, emitting, bursts [{time, count}],
// startLifetime [min, max], startSpeed [min, max], startSize [min, max], startColor, endColor,
// endSize (multiplier), gravityModifier, spreadAngle, radius, maxParticles, worldSpace, destroyWhenDone, sprite,
// sortingLayer, sortingOrder, material.
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <vector>

namespace eng {

struct ParticleBurst {
    float time = 0;
    int count = 10;
    static void describe(TypeBuilder<ParticleBurst>& t);
};

class ParticleSystem : public Drawable {
    ENG_COMPONENT(ParticleSystem)
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 1;
    float emissionRate = 10;
    bool emitting = true; // the emission module on/off
    std::vector<ParticleBurst> bursts;
    Vec2 startLifetime{1, 1};
    Vec2 startSpeed{2, 2};
    Vec2 startSize{0.2f, 0.2f};
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float endSize = 1;
    float gravityModifier = 0;
    float spreadAngle = 25;
    float radius = 0;
    int maxParticles = 500;
    bool worldSpace = true;
    // Effects spawned as objects end themselves: once stopped (a non-looping cycle ran out, or
    // stop()) and every particle has died, the object is destroyed.
    bool destroyWhenDone = false;

    void play();
    // Stops emitting; live particles finish their lives unless clear is set.
    void stop(bool clear = false);
    void clear();
    void emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }

    void setSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1, size = 0.2f;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances by dt seconds (called by the renderer's animate phase).
    void simulate(float dt);
    bool worldBounds(WorldBounds& out) const override;
    void draw(const CameraView& view) override;

protected:
    void onCreate() override;

private:
    void spawnOne();
    const Sprite* drawSprite() const;

    Asset<Sprite> spriteAsset_;
    std::shared_ptr<const Sprite> sprite_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    Vec2 lastOrigin_{};
};

} // namespace eng
