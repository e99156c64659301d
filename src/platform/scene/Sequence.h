#pragma once
// Timed sequences: C++20 coroutines run by the frame loop on a component.
//
//   eng::Sequence Enemy::StunCo(float time) {
//       isStunned = true;
//       co_await eng::Wait(time);      // scaled seconds: freezes while the time scale is 0
//       isStunned = false;
//   }
//   startSequence(StunCo(0.5f));
//
// Awaitables: Wait (scaled seconds), WaitRealtime (unscaled seconds), NextFrame, EndOfFrame,
// NextPhysicsStep, WaitUntil(predicate, checked each frame), and another Sequence (runs inside
// this one, its first step at once). A name ending in Co is a sequence.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

namespace detail {
enum class WaitKind : uint8_t { None, Seconds, Realtime, NextFrame, EndOfFrame, PhysicsStep, Until };
struct SequenceTask;
} // namespace detail

class Sequence {
public:
    struct promise_type {
        detail::SequenceTask* task = nullptr;
        std::coroutine_handle<> continuation; // the sequence that awaits this one, if any
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a sequence runs it inside the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
        ~Awaiter() {
            if (child) child.destroy();
        }
    };
    Awaiter operator co_await() && { return Awaiter{release()}; }

private:
    Handle handle_;
};

namespace detail {
// Shared by every awaitable: records what the sequence waits for.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};
} // namespace detail

inline detail::WaitAwaiter Wait(double seconds) { return {detail::WaitKind::Seconds, seconds, {}}; }
inline detail::WaitAwaiter WaitRealtime(double seconds) { return {detail::WaitKind::Realtime, seconds, {}}; }
inline detail::WaitAwaiter NextFrame() { return {detail::WaitKind::NextFrame, 0, {}}; }
inline detail::WaitAwaiter EndOfFrame() { return {detail::WaitKind::EndOfFrame, 0, {}}; }
inline detail::WaitAwaiter NextPhysicsStep() { return {detail::WaitKind::PhysicsStep, 0, {}}; }
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {detail::WaitKind::Until, 0, std::move(predicate)};
}

} // namespace eng
