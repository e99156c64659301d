#pragma once
// A handle to a running tween: settings are chained right after creation, before the first frame
//
//   tweens::rotateBy(spinner, -360, 2).ease(Ease::Linear).loops(-1, LoopType::Incremental);
//   tweens::fade(group, 1, 0.3f).unscaled().onComplete([this] { ... });
//
// The handle is a weak reference: once the tween has finished or been killed every call on it does
// nothing and isActive() is false.
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>

namespace eng {

enum class LoopType {
    Restart,     // every loop plays from the start value to the end value again
    Yoyo,        // forward, then backward, then forward ...
    Incremental, // every loop continues from where the last one ended (endless turns)
};

class Tween {
public:
    Tween() = default;
    explicit Tween(uint64_t id) : id_(id) {}

    bool isActive() const;
    explicit operator bool() const { return isActive(); }
    uint64_t id() const { return id_; }

    Tween& ease(Ease e);
    // count loops in all (1 = play once); -1 loops forever.
    Tween& loops(int count, LoopType type = LoopType::Restart);
    Tween& delay(float seconds);
    // Runs on unscaled time: goes on while the time scale is 0 (pause menus, shops).
    Tween& unscaled(bool on = true);
    // The end value is an offset from the value the target has when the tween starts.
    Tween& relative(bool on = true);
    // Called once, after the final value is set (never for an endless tween or a plain kill).
    Tween& onComplete(std::function<void()> callback);
    Tween& pause();
    Tween& play();

    // Stops the tween where it is, or, with complete, jumps to its final value and calls onComplete.
    void kill(bool complete = false);

    // Completed loops so far, and progress 0..1 within the current loop.
    int completedLoops() const;
    float progress() const;

private:
    uint64_t id_ = 0;
};

} // namespace eng
