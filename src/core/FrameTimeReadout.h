#pragma once
// The frame-time text drawn at the top of the screen by GameMode and FPSDisplay: the smoothed frame
// time in milliseconds with its frame rate, and the screen's resolution 250 pixels from the left.
#include "platform/math/Color.h"
#include "platform/render/Gui.h"

#include <string>

namespace frame_time_readout {

// How much of each new frame time goes into the smoothed value.
inline constexpr float kSmoothing = 0.1f;
inline constexpr float kResolutionX = 250;

// One smoothing step towards frameTime.
inline float smooth(float smoothed, float frameTime) { return smoothed + (frameTime - smoothed) * kSmoothing; }

// "16.7 ms (60 fps)"; a frame time of 0 shows 0 fps rather than an infinite rate.
std::string text(float deltaTime);
// "1280x720"
std::string resolutionText(int width, int height);
// Both texts upper-left aligned in a strip as wide as the screen and 2% of its height high, in a
// font of that height (integer pixels).
void draw(eng::Gui& gui, float deltaTime, eng::Color color);

} // namespace frame_time_readout
