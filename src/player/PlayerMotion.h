#pragma once
// The numbers of the player's movement, free of the scene: the jump model derived from a parameter
// set and one frame of horizontal speed. Player applies them; tests check the feel with them alone.
#include "player/PlayerParameter.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace player_motion {

struct JumpModel {
    float gravity = 0;         // negative
    float maxJumpVelocity = 0; // speed of a held jump
    float minJumpVelocity = 0; // speed a released jump is cut to
};

// gravity = -2 h / t^2 reaches the full height exactly at the apex time; a jump cut to the minimum
// speed then tops out at the minimum height.
inline JumpModel deriveJump(const PlayerParameter& p) {
    JumpModel m;
    const float apex = std::max(p.timeToJumpApex, 1e-4f); // a zero apex time would divide by zero
    m.gravity = -(2 * p.maxJumpHeight) / (apex * apex);
    m.maxJumpVelocity = std::fabs(m.gravity) * apex;
    m.minJumpVelocity = std::sqrt(2 * std::fabs(m.gravity) * std::max(p.minJumpHeight, 0.0f));
    return m;
}

// What the surface under the player does to its horizontal speed.
struct Surface {
    bool hasModifier = false;
    float friction = 1;
};

// The smoothing time on the ground: slippery surfaces (friction strictly between 0 and 1) take
// 1 / friction seconds to change speed.
inline float groundSmoothingTime(float accelerationTimeGrounded, Surface s) {
    if (s.hasModifier && s.friction > 0 && s.friction < 1) return 1 / s.friction;
    return accelerationTimeGrounded;
}

struct HorizontalStep {
    float target = 0;          // input x * speed * multiplier
    float smoothTime = 0.1f;   // chosen from the air / ground / surface rule
    float mudFriction = 1;     // > 1 divides the smoothed speed (on the ground only)
};

// One frame of horizontal speed: critically damped toward the target, then the mud brake.
inline float stepHorizontal(float vx, float& smoothing, const HorizontalStep& s, float dt) {
    float v = eng::Mathf::smoothDamp(vx, s.target, smoothing, s.smoothTime, dt);
    if (s.mudFriction > 1) v /= s.mudFriction;
    return v;
}

} // namespace player_motion
