#pragma once
// Small components that record what the engine does to them.
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/Sequence.h"

#include <string>
#include <vector>

namespace test {

// Every hook appends "<object>.<hook>" to one journal, in call order.
std::vector<std::string>& journal();

class Recorder : public eng::Component {
    ENG_COMPONENT(Recorder)
public:
    bool logUpdates = true;
    int updates = 0;

protected:
    void note(const char* hook) { journal().push_back(name() + "." + hook); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onFirstFrame() override { note("first"); }
    void update() override {
        ++updates;
        if (logUpdates) note("update");
    }
    void afterUpdate() override {
        if (logUpdates) note("after");
    }
    void onDestroy() override { note("destroy"); }
};

// Runs early: the execution order puts it before Recorder in every per-frame pass.
class EarlyRecorder : public Recorder {
    ENG_COMPONENT(EarlyRecorder)
};

enum class Mood { Calm = 0, Angry = 3 };

struct Waypoint {
    eng::Vec3 position;
    float wait = 0;
    static void describe(eng::TypeBuilder<Waypoint>& t);
};

// Has a field of every kind the loader supports.
class Configured : public eng::Component {
    ENG_COMPONENT(Configured)
public:
    bool flag = false;
    int count = 3;
    float speed = 1.5f;
    std::string label = "default";
    Mood mood = Mood::Calm;
    eng::Vec2 offset{0.5f, 0.25f};
    eng::Color tint = eng::Color::white();
    eng::LayerMask mask;
    std::vector<int> numbers;
    std::vector<Waypoint> path;
    eng::Ref<eng::SceneObject> target;
    eng::Ref<Recorder> recorder;
    eng::Ref<eng::SceneObject> prefab;

    int pinged = 0;
    float lastValue = 0;
    std::string lastText;
    void Ping() { ++pinged; }
    void Set(float v) { lastValue = v; }
    void Say(std::string s) { lastText = std::move(s); }
};

// Runs sequences and records their steps.
class Sequencer : public eng::Component {
    ENG_COMPONENT(Sequencer)
public:
    std::vector<std::string> steps;
    eng::Sequence WaitCo(float seconds, std::string tag);
    eng::Sequence RealtimeCo(float seconds, std::string tag);
    eng::Sequence StopAllInsideCo();
    eng::Sequence OuterCo();
    eng::Sequence InnerCo();
    eng::Sequence FramesCo(int n);
    eng::Sequence PhysicsCo(int n);
    eng::Sequence EndOfFrameCo();
    eng::Sequence ThrowCo();
    eng::Sequence UntilCo(bool* flag);
    void Tick() { steps.push_back("tick@" + std::to_string(eng::Time::frameCount())); }
};

} // namespace test
