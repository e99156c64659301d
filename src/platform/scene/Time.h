#pragma once
// Game time for components. Scaled time stops with the time scale (pause, slow motion); unscaled
// time always runs. Inside a physics-step hook, deltaTime() is the step length.
#include <cstdint>

namespace eng {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();              // scaled seconds since the program started
    static double unscaledTime();
    static double timeSinceLevelLoad(); // scaled seconds since the active scene was loaded
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static uint64_t frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

} // namespace eng
