#pragma once
// The full-screen quake that bosses, arena gates, reveal triggers and door switches start: the
// rendered world shakes in waves for `duration` seconds (scaled time) with the wave `speed` and
// amplitude `size`. A quake started while one runs replaces it. Without a renderer (headless
// simulation) nothing is drawn and nothing happens.
#include "platform/render/ScreenEffects.h"

class ScreenQuake {
public:
    static constexpr float kDuration = eng::ScreenEffects::kQuakeDuration; // 1 s
    static constexpr float kSpeed = eng::ScreenEffects::kQuakeSpeed;       // 15
    static constexpr float kSize = eng::ScreenEffects::kQuakeSize;         // 2

    static void Play(float duration = kDuration, float speed = kSpeed, float size = kSize);
    static void Stop();
    static bool IsPlaying();
};
