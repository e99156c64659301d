/*
 * Tells the engine the names of the test components' fields and calls, and defines the sequences
 * that tests run. Each describe() pairs names with member pointers, and the component classes are
 * then registered by macro. Recorder hooks write to one journal shared by the whole process, while
 * every Sequencer keeps its own steps. Many steps carry the frame number, so a test can check when
 * something ran as well as in what order.
 */
#include "CoreTestComponents.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"

#include <stdexcept>

// Each name is paired with its value because Mood has gaps (0 and 3), so a position in the list
// could not stand for the value. The specialization has to come before the code that uses Mood's
// names.
template <> struct eng::EnumNames<test::Mood> {
    static constexpr std::pair<const char*, test::Mood> values[] = {{"Calm", test::Mood::Calm}, {"Angry", test::Mood::Angry}};
};

namespace test {

// Built on the first call and kept until the process ends, so entries from an earlier test remain
// until someone clears them through this reference.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

void Recorder::describe(eng::TypeBuilder<Recorder>& t) { t.field("logUpdates", &Recorder::logUpdates); }
ENG_REGISTER_COMPONENT(Recorder)

void EarlyRecorder::describe(eng::TypeBuilder<EarlyRecorder>& t) { t.base<Recorder>().executionOrder(-100); }
ENG_REGISTER_COMPONENT(EarlyRecorder)

void Waypoint::describe(eng::TypeBuilder<Waypoint>& t) {
    // Waypoint is a plain struct used as the element of Configured::path, so it is described but
    // not registered as a component.
    t.field("position", &Waypoint::position);
    t.field("wait", &Waypoint::wait);
}

// Only settings and calls are named here. The results pinged, lastValue and lastText are left out,
// so they change through the calls.
void Configured::describe(eng::TypeBuilder<Configured>& t) {
    t.field("flag", &Configured::flag);
    t.field("count", &Configured::count);
    t.field("speed", &Configured::speed);
    t.field("label", &Configured::label);
    t.field("mood", &Configured::mood);
    t.field("offset", &Configured::offset);
    t.field("tint", &Configured::tint);
    t.field("mask", &Configured::mask);
    t.field("numbers", &Configured::numbers);
    t.field("path", &Configured::path);
    t.field("target", &Configured::target);
    t.field("recorder", &Configured::recorder);
    t.field("prefab", &Configured::prefab);
    // The three calls cover no argument, a float and a string.
    t.call("Ping", &Configured::Ping);
    t.call("Set", &Configured::Set);
    t.call("Say", &Configured::Say);
}
ENG_REGISTER_COMPONENT(Configured)

eng::Sequence Sequencer::WaitCo(float seconds, std::string tag) {
    // The tag is taken by value, so the coroutine owns a copy that is still valid after the wait.
    steps.push_back(tag + ":start");
    co_await eng::Wait(seconds);
    steps.push_back(tag + ":end@" + std::to_string(eng::Time::frameCount()));
}

eng::Sequence Sequencer::RealtimeCo(float seconds, std::string tag) {
    steps.push_back(tag + ":start");
    co_await eng::WaitRealtime(seconds);
    steps.push_back(tag + ":end@" + std::to_string(eng::Time::frameCount()));
}

eng::Sequence Sequencer::StopAllInsideCo() {
    steps.push_back("stopper:start");
    co_await eng::NextFrame();
    // This stops the running sequence too, yet the call returns normally and the body goes on to
    // its next co_await.
    stopAllSequences();
    steps.push_back("stopper:after-stop"); // runs: a stopped sequence ends at its next wait
    co_await eng::NextFrame();
    steps.push_back("stopper:never");
}

eng::Sequence Sequencer::InnerCo() {
    steps.push_back("inner:start");
    co_await eng::NextFrame();
    steps.push_back("inner:end");
}

eng::Sequence Sequencer::OuterCo() {
    steps.push_back("outer:start");
    // Awaiting a sequence holds this one until the inner one ends, so the order is outer:start,
    // inner:start, inner:end, outer:end.
    co_await InnerCo();
    steps.push_back("outer:end");
}

eng::Sequence Sequencer::FramesCo(int n) {
    // Records first and waits after, so the last entry is followed by one more frame before the
    // sequence ends; n of 0 records nothing.
    for (int i = 0; i < n; ++i) {
        steps.push_back("frame@" + std::to_string(eng::Time::frameCount()));
        co_await eng::NextFrame();
    }
}

eng::Sequence Sequencer::PhysicsCo(int n) {
    for (int i = 0; i < n; ++i) {
        // Waits first, unlike FramesCo, so every entry stands for a physics step that was reached.
        co_await eng::NextPhysicsStep();
        steps.push_back("step");
    }
}

eng::Sequence Sequencer::EndOfFrameCo() {
    co_await eng::EndOfFrame();
    steps.push_back("eof@" + std::to_string(eng::Time::frameCount()));
}

eng::Sequence Sequencer::ThrowCo() {
    // The wait moves the throw into a later resume by the engine, away from the code that started
    // the sequence.
    co_await eng::NextFrame();
    throw std::runtime_error("boom");
}

eng::Sequence Sequencer::UntilCo(bool* flag) {
    // The lambda copies the pointer, not the value, so the caller's flag must outlive the
    // sequence.
    co_await eng::WaitUntil([flag] { return *flag; });
    steps.push_back("until@" + std::to_string(eng::Time::frameCount()));
}

void Sequencer::describe(eng::TypeBuilder<Sequencer>& t) {
    t.call("Tick", &Sequencer::Tick);
    // InnerCo is named as well, so a call that returns a Sequence can be reached by name.
    t.call("InnerCo", &Sequencer::InnerCo);
}
ENG_REGISTER_COMPONENT(Sequencer)

} // namespace test
