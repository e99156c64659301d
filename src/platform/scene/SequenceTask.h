#pragma once
// Internal: the state of one running timed sequence. Not for game code.
#include "platform/scene/Ref.h"
#include "platform/scene/Sequence.h"

#include <functional>

namespace eng {
class Component;
}

namespace eng::detail {

struct SequenceTask {
    uint64_t id = 0;
    Component* owner = nullptr;
    Sequence::Handle root;
    std::coroutine_handle<> leaf; // the innermost suspended sequence
    WaitKind kind = WaitKind::None;
    double until = 0;
    uint64_t notBefore = 0; // frame, or physics step for PhysicsStep waits
    std::function<bool()> predicate;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

} // namespace eng::detail
