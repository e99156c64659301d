#pragma once
// A player for "Level 1" that plays by looking at the screen's state the way a person would: it
// runs right, jumps when it is stopped by a step or comes to the small pit, waits at the big pit
// for the moving platform, rides it across and jumps off. It only presses keys (through the
// engine's input, so a recording holds them); it never moves anything itself.
#include "platform/input/Input.h"

#include <set>

namespace eng {
class Engine;
}

namespace test {

class Level1Bot {
public:
    // Queues this frame's key changes; call before each frame.
    void act(eng::Input& input);
    bool finished() const { return finished_; }

private:
    void hold(eng::KeyCode key, bool down);

    std::set<eng::KeyCode> held_;
    std::set<eng::KeyCode> want_;
    float lastX_ = 0;
    int stuckFrames_ = 0;
    int jumpFrames_ = 0; // frames the jump key stays held
    int cooldown_ = 0;
    int airJumpIn_ = 0; // frames until the second jump of a double jump
    bool finished_ = false;
};

} // namespace test
