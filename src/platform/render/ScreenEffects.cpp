/*
 * Runs a quake and a colour fade as countdowns: the start calls load the timers, advance() takes
 * each frame's time off them, and the getters report the resulting state.
 */
#include "platform/render/ScreenEffects.h"

#include <algorithm>

namespace eng {

void ScreenEffects::startQuake(float duration, float speed, float size) {
    quakeDuration_ = quakeLeft_ = std::max(0.0f, duration);
    speed_ = speed;
    size_ = size;
    quakeTime_ = 0;
}

float ScreenEffects::quakeAmplitude() const {
    if (quakeLeft_ <= 0 || quakeDuration_ <= 0) return 0;
    // Full strength until a fifth of the duration is left, then linear to zero: with duration 1
    // and size 2, 0.1 s left gives 0.1 / 0.2 = 0.5, so 2 * 4 * 0.5 = 4.
    float fade = std::min(1.0f, quakeLeft_ / (0.2f * quakeDuration_));
    return size_ * 4.0f * fade;
}

void ScreenEffects::fadeOverlay(Color to, float seconds, bool unscaled) {
    if (seconds <= 0) {
        setOverlay(to);
        return;
    }
    fadeFrom_ = overlay_;
    fadeTo_ = to;
    fadeLeft_ = fadeTotal_ = seconds;
    fadeUnscaled_ = unscaled;
}

void ScreenEffects::advance(float scaledDt, float unscaledDt) {
    if (quakeLeft_ > 0) {
        quakeLeft_ = std::max(0.0f, quakeLeft_ - scaledDt);
        quakeTime_ += scaledDt;
    }
    if (fadeLeft_ > 0) {
        fadeLeft_ = std::max(0.0f, fadeLeft_ - (fadeUnscaled_ ? unscaledDt : scaledDt));
        overlay_ = Color::lerp(fadeFrom_, fadeTo_, 1 - fadeLeft_ / fadeTotal_);
        if (fadeLeft_ == 0) overlay_ = fadeTo_;
    }
}

} // namespace eng
