#pragma once
// Full-screen effects over the world (under the UI canvases):
//   quake: the world is drawn into a texture, which is then drawn in horizontal bands pushed
//          sideways by a travelling wave plus a jitter of the whole picture; `size` is the
//          amplitude (size x 4 pixels per 720 lines), `speed` the wave's speed; it eases out over
//          its last fifth and stops after `duration` seconds (scaled time) or on stopQuake().
//          A quake started while one runs replaces it.
//   overlay: one colour over the whole screen (alpha 0 = none), set at once or faded over time.
#include "platform/math/Color.h"

namespace eng {

class ScreenEffects {
public:
    static constexpr float kQuakeDuration = 1, kQuakeSpeed = 15, kQuakeSize = 2;

    void startQuake(float duration = kQuakeDuration, float speed = kQuakeSpeed, float size = kQuakeSize);
    void stopQuake() { quakeLeft_ = 0; }
    bool quakeActive() const { return quakeLeft_ > 0; }
    // The current amplitude in pixels at 720 lines (0 when no quake runs).
    float quakeAmplitude() const;

    void setOverlay(Color c) { overlay_ = c; fadeLeft_ = 0; }
    // From the current overlay colour to `to` over `seconds` (unscaled time when `unscaled`).
    void fadeOverlay(Color to, float seconds, bool unscaled = false);
    Color overlay() const { return overlay_; }
    bool fading() const { return fadeLeft_ > 0; }

    // Called by the renderer each frame.
    void advance(float scaledDt, float unscaledDt);
    float quakeTime() const { return quakeTime_; }
    float quakeSpeed() const { return speed_; }

private:
    float quakeLeft_ = 0, quakeDuration_ = 0, speed_ = kQuakeSpeed, size_ = kQuakeSize, quakeTime_ = 0;
    Color overlay_ = Color::clear(), fadeFrom_ = Color::clear(), fadeTo_ = Color::clear();
    float fadeLeft_ = 0, fadeTotal_ = 0;
    bool fadeUnscaled_ = false;
};

} // namespace eng
