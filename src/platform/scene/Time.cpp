/*
 * Reads and writes the current engine's clock, so no time is stored here and a change made through
 * a setter shows in the next read.
 */
#include "platform/scene/Time.h"

#include "platform/scene/Engine.h"

namespace eng {

float Time::deltaTime() {
    const auto& c = Engine::current().clock();
    return c.inPhysicsStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::current().clock().unscaledDeltaTime; }
double Time::time() { return Engine::current().clock().time; }
double Time::unscaledTime() { return Engine::current().clock().unscaledTime; }
// Both values are scaled: a clock at 12.5 with levelStart 10 gives 2.5, and paused time is not
// counted.
double Time::timeSinceLevelLoad() {
    const auto& c = Engine::current().clock();
    return c.time - c.levelStart;
}
float Time::timeScale() { return Engine::current().clock().timeScale; }
// A negative scale is stored as 0, so -0.5 stops scaled time.
void Time::setTimeScale(float scale) { Engine::current().clock().timeScale = scale < 0 ? 0 : scale; }
float Time::fixedDeltaTime() { return Engine::current().clock().fixedDeltaTime; }
uint64_t Time::frameCount() { return Engine::current().clock().frame; }
int Time::targetFrameRate() { return Engine::current().clock().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { Engine::current().clock().targetFrameRate = fps; }

} // namespace eng
