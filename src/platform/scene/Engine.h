#pragma once
// The engine: the frame loop, time, the scenes, spawning and destroying, timed sequences and delayed
// calls. One engine exists at a time (Engine::current()); tests make their own.
//
// The frame (tick):
//   1. first-frame hooks of components that have not run yet
//   2. fixed physics steps due: physics-step hooks, systems' fixedStep (rigid bodies, contacts),
//      sequences waiting for a physics step
//   3. input poll
//   4. per-frame hooks, by execution order
//   5. timed sequences due (seconds, realtime, next frame, predicates); delayed calls due
//   6. animators (systems' animate)
//   7. after-update hooks, by execution order
//   8. render, then the GUI pass
//   9. end-of-frame sequences; deferred destroys; a requested scene change
#include "platform/scene/CallArg.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sequence.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class SceneManager;
class TemplateLibrary;

struct EngineConfig {
    uint64_t seed = 1;
    float fixedDeltaTime = 0.02f;
    int maxPhysicsStepsPerFrame = 8; // a long frame never spirals into ever more steps
    float maxDeltaTime = 1.0f / 3.0f;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // One frame of dt seconds of unscaled time.
    void tick(float dt);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    SceneManager& scenes() { return *sceneManager_; }
    TemplateLibrary& templates() { return *templates_; }
    Random& random() { return random_; }

    // Copies an object tree (a template or a live object) into the active scene. The copy's
    // onCreate and onEnable run inside this call when it is active. nullptr while a scene is being
    // torn down (logged).
    SceneObject* spawn(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* spawn(const SceneObject& original, Vec3 position, float rotation, SceneObject* parent = nullptr);
    void destroy(SceneObject& object, float delay = 0);
    void destroy(Component& component, float delay = 0);
    void keepAcrossLoads(SceneObject& object);

    // Active, enabled components of the live scenes (the active one and the kept objects).
    template <class T> T* findObjectOfType() const {
        T* found = nullptr;
        forEachLiveComponent([&](Component& c) {
            if (found) return;
            if (auto* t = dynamic_cast<T*>(&c)) found = t;
        });
        return found;
    }
    template <class T> std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        forEachLiveComponent([&](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
        });
        return out;
    }

    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);
    const std::vector<EngineSystem*>& systems() const { return systems_; }

    // --- time ---
    struct Clock {
        double time = 0, unscaledTime = 0, levelStart = 0;
        float deltaTime = 0, unscaledDeltaTime = 0;
        float timeScale = 1;
        float fixedDeltaTime = 0.02f;
        double physicsAccumulator = 0;
        uint64_t frame = 0;
        int targetFrameRate = 60;
        bool inPhysicsStep = false;
    };
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    // Where in the frame we are (1..9), 0 outside tick.
    int phase() const { return phase_; }
    uint64_t physicsStepCount() const { return physicsStepCount_; }

    bool tearingDown() const { return tearingDown_; }
    // True while game code runs (inside a frame or any hook). Components added then are run-time
    // additions, which copies leave out.
    bool inGameCode() const { return phase_ != 0 || hookDepth_ > 0; }
    struct HookScope {
        explicit HookScope(Engine& e) : engine(e) { ++engine.hookDepth_; }
        ~HookScope() { --engine.hookDepth_; }
        Engine& engine;
    };

    // --- used by Component, SceneObject, the loader and the copier ---
    void componentCreated(Component& c);
    SequenceHandle startSequence(Component& owner, Sequence sequence);
    void stopSequence(Component& owner, SequenceHandle handle);
    void stopAllSequences(Component& owner);
    int runningSequences(const Component& owner) const;
    void invoke(Component& owner, std::string_view operation, float delay, float repeatRate);
    void cancelInvoke(Component& owner, std::optional<std::string_view> operation);
    bool isInvoking(const Component& owner, std::string_view operation) const;
    // Runs onCreate/onEnable of every component of a freshly built, active tree (scene start, spawn).
    void startTree(SceneObject& root);
    // Tears down and replaces the active scene with one already built (used by the scene manager).
    void replaceActiveScene(std::unique_ptr<Scene> scene);
    void resetLevelClock() { clock_.levelStart = clock_.time; }

private:
    friend class SceneObject;
    struct Pending;
    struct Invocation;

    template <class F> void forEachLiveComponent(F&& f) const {
        for (Scene* s : {active_.get(), persistent_.get()})
            for (auto& o : s->objects())
                if (o->activeInHierarchy())
                    for (auto& c : o->components())
                        if (c->enabled() && c->isCreated()) f(*c);
    }

    void runFirstFrames();
    void runPhysics();
    template <class Hook> void runHook(uint8_t hookBit, Hook hook);
    void resumeSequences(detail::WaitKind kind);
    void runInvocations();
    void resumeTask(detail::SequenceTask& task);
    void finishTask(detail::SequenceTask& task);
    void compactTasks();
    void processDestroys();
    void destroyNow(SceneObject& object);
    void destroyComponentNow(Component& component);
    void mergeNewComponents();
    void teardownScene(Scene& scene);
    void startObjects(const std::vector<SceneObject*>& objects);

    EngineConfig config_;
    Clock clock_;
    Random random_;
    int phase_ = 0;
    int hookDepth_ = 0;
    uint64_t physicsStepCount_ = 0;
    bool tearingDown_ = false;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::unique_ptr<SceneManager> sceneManager_;
    std::vector<EngineSystem*> systems_;

    // Components in execution order (nullptr where one left; compacted at the end of the frame).
    std::vector<Component*> ordered_;
    std::vector<Component*> newComponents_;
    uint64_t nextSerial_ = 1;
    bool orderedDirty_ = false;

    std::vector<std::unique_ptr<detail::SequenceTask>> tasks_;
    uint64_t nextTaskId_ = 1;
    std::vector<std::unique_ptr<Invocation>> invocations_;
    std::vector<std::unique_ptr<Pending>> pendingDestroys_;
};

// Shorthands for game code.
inline SceneObject* spawn(const SceneObject& original, Vec3 position, float rotation = 0) {
    return Engine::current().spawn(original, position, rotation);
}
inline void destroy(SceneObject& object, float delay = 0) { Engine::current().destroy(object, delay); }
template <class T> T* findObjectOfType() { return Engine::current().findObjectOfType<T>(); }
template <class T> std::vector<T*> findObjectsOfType() { return Engine::current().findObjectsOfType<T>(); }

} // namespace eng
