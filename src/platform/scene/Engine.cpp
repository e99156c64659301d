/*
 * Runs the life of components frame by frame: tick advances the clock and then goes through
 * numbered phases in a fixed order. A created component waits in newComponents_ until the next
 * tick merges it into ordered_, the sorted list that the per-frame hooks walk. Destroy requests
 * are queued and carried out at the end of a frame, after hooks and sequences have run. Sequences
 * are coroutines kept as tasks that record what they wait for, and each pass resumes those that
 * are due. Replacing the scene tears the old one down before starting the new.
 */
#include "platform/scene/Engine.h"

#include "platform/log/Log.h"
#include "platform/scene/ObjectCopier.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SequenceTask.h"
#include "platform/scene/TemplateLibrary.h"

#include <algorithm>

namespace eng {

namespace {
Engine* g_current = nullptr;
// Times are sums of many small steps, so comparisons allow this much rounding error; otherwise a
// deadline could slip by a whole frame.
constexpr double kTimeEpsilon = 1e-9;
} // namespace

// A delayed call by name, due in scaled time; a repeat of 0 means it runs once. The owner
// reference is the one used to make the call, while ownerRaw is only compared for identity and
// never dereferenced.
struct Engine::Invocation {
    Ref<Component> owner;
    const Component* ownerRaw = nullptr;
    std::string operation;
    double due = 0;
    float repeat = 0;
    bool dead = false;
};

// A queued destruction with either the object or the component set. If the target is already gone
// when the entry comes due, it is skipped.
struct Engine::Pending {
    Ref<SceneObject> object;
    Ref<Component> component;
    double due = 0;
};

Engine::Engine(EngineConfig config) : config_(config), random_(config.seed) {
    if (g_current) Log::error("a second engine was created while one exists; the new one becomes current");
    g_current = this;
    clock_.fixedDeltaTime = config.fixedDeltaTime;
    active_ = std::make_unique<Scene>("");
    // Even the empty first scene is live, because startTree runs no hooks for objects of a scene
    // that is not.
    active_->live_ = true;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    persistent_->live_ = true;
    templates_ = std::make_unique<TemplateLibrary>();
    sceneManager_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // Scenes go first, while the task list and the current engine still exist, because destroy
    // hooks may call back into both.
    teardownScene(*active_);
    teardownScene(*persistent_);
    for (auto& t : tasks_)
        if (t->root) t->root.destroy();
    tasks_.clear();
    sceneManager_.reset();
    templates_.reset();
    active_.reset();
    persistent_.reset();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) {
        Log::error("no engine exists");
        std::abort();
    }
    return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

void Engine::addSystem(EngineSystem* system) {
    // Systems are not owned here and are called in the order they were added. Adding one twice has
    // no effect.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}
void Engine::removeSystem(EngineSystem* system) { std::erase(systems_, system); }

// ---------------------------------------------------------------- the frame

void Engine::tick(float dt) {
    // Written as a negation so that NaN, which fails every comparison, also becomes 0.
    if (!(dt >= 0)) dt = 0;
    dt = std::min(dt, config_.maxDeltaTime);
    clock_.frame++;
    clock_.unscaledDeltaTime = dt;
    clock_.unscaledTime += dt;
    // Only the scaled clock follows timeScale: with dt 0.02 and timeScale 0.5, time advances by
    // 0.01 and unscaledTime by 0.02. Both use dt after the clamp.
    clock_.deltaTime = dt * clock_.timeScale;
    clock_.time += clock_.deltaTime;

    // The phase number tells a sequence that starts waiting whether this frame's end-of-frame pass
    // is still ahead. Merging comes first, so components created since the last merge get their
    // first frame before any physics step or update of this one.
    phase_ = 1;
    mergeNewComponents();
    runFirstFrames();

    phase_ = 2;
    runPhysics();

    phase_ = 3;
    for (auto* s : systems_) s->pollInput();

    phase_ = 4;
    runHook(Component::HookUpdate, [](Component& c) { c.update(); });

    phase_ = 5;
    // This pass also serves real-time, next-frame and predicate waits, see resumeSequences.
    resumeSequences(detail::WaitKind::Seconds);
    runInvocations();

    phase_ = 6;
    for (auto* s : systems_) s->animate(clock_.deltaTime);

    phase_ = 7;
    runHook(Component::HookAfterUpdate, [](Component& c) { c.afterUpdate(); });

    phase_ = 8;
    for (auto* s : systems_) s->render();
    for (auto* s : systems_)
        if (Gui* gui = s->gui()) runHook(Component::HookGui, [gui](Component& c) { c.onGui(*gui); });

    phase_ = 9;
    // Sequences resume before the destroys, so they can still reach objects whose destruction was
    // requested during this frame. Finished tasks are removed after both, when no pass is walking
    // the list.
    resumeSequences(detail::WaitKind::EndOfFrame);
    for (auto* s : systems_) s->endFrame();
    processDestroys();
    compactTasks();
    sceneManager_->endOfFrame();
    phase_ = 0;
}

void Engine::componentCreated(Component& c) {
    // The flag keeps a component from being listed twice, which would run its hooks twice a frame.
    if (c.listed_) return;
    c.listed_ = true;
    c.serial_ = nextSerial_++;
    newComponents_.push_back(&c);
}

void Engine::mergeNewComponents() {
    if (newComponents_.empty()) return;
    // Lower execution order comes first, then earlier creation: order -10 with serial 9 precedes
    // order 0 with serial 5, which precedes order 0 with serial 7. ordered_ must stay sorted by
    // this same rule, since std::merge relies on it.
    auto before = [](const Component* a, const Component* b) {
        int oa = a->typeInfo().executionOrder, ob = b->typeInfo().executionOrder;
        return oa != ob ? oa < ob : a->serial_ < b->serial_;
    };
    std::vector<Component*> fresh;
    fresh.swap(newComponents_);
    std::sort(fresh.begin(), fresh.end(), before);
    std::vector<Component*> merged;
    merged.reserve(ordered_.size() + fresh.size());
    std::merge(ordered_.begin(), ordered_.end(), fresh.begin(), fresh.end(), std::back_inserter(merged), before);
    ordered_.swap(merged);
}

void Engine::runFirstFrames() {
    // Only components that have not started are looked at; the common case is an empty pass.
    for (size_t i = 0; i < ordered_.size(); ++i) {
        Component* c = ordered_[i];
        if (c->started_) continue;
        // A component skipped here keeps started_ false and is looked at again next frame. runHook
        // requires started_, so its updates cannot begin before onFirstFrame has run.
        if (!c->enabled_ || !c->object_->activeInHierarchy_ || c->destroyRequested_) continue;
        c->started_ = true;
        c->onFirstFrame();
    }
}

template <class Hook> void Engine::runHook(uint8_t hookBit, Hook hook) {
    // New components wait in newComponents_ until the next frame, so this list cannot grow under us.
    const size_t n = ordered_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = ordered_[i];
        // Conditions are read just before each call, so a component disabled by an earlier one in
        // the same pass is skipped. The unused bit is set by the base version of a hook; an
        // override must not call that version, or its own dispatch ends.
        if ((c->unusedHooks_ & hookBit) || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
        hook(*c);
    }
}

void Engine::runPhysics() {
    // Scaled time is saved up and spent in fixed steps. With a step of 0.02 and an empty
    // accumulator, a frame of 0.05 runs two steps and carries 0.01 over to the next frame.
    clock_.physicsAccumulator += clock_.deltaTime;
    int steps = 0;
    while (clock_.physicsAccumulator + kTimeEpsilon >= clock_.fixedDeltaTime && steps < config_.maxPhysicsStepsPerFrame) {
        clock_.inPhysicsStep = true;
        // Counted before the hooks, so a sequence that starts waiting for a physics step inside
        // one waits for the following step and not for the pass at the end of this one.
        physicsStepCount_++;
        runHook(Component::HookPhysicsStep, [](Component& c) { c.physicsStep(); });
        for (auto* s : systems_) s->fixedStep(clock_.fixedDeltaTime);
        resumeSequences(detail::WaitKind::PhysicsStep);
        clock_.inPhysicsStep = false;
        clock_.physicsAccumulator -= clock_.fixedDeltaTime;
        ++steps;
    }
    if (steps == config_.maxPhysicsStepsPerFrame && clock_.physicsAccumulator > clock_.fixedDeltaTime)
        clock_.physicsAccumulator = 0; // drop the backlog rather than falling further behind
}

// ---------------------------------------------------------------- timed sequences

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A finished nested sequence hands control straight to the one awaiting it, which becomes the
    // leaf again. Only a root, which has no continuation, marks the task finished and returns
    // control to resumeTask.
    if (p.continuation) {
        if (p.task) p.task->leaf = p.continuation;
        return p.continuation;
    }
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Sequence::Awaiter::await_suspend(Handle parent) noexcept {
    // The nested sequence joins its parent's task and becomes the leaf, so its waits are recorded
    // on that one task. Returning its handle starts it at once.
    child.promise().task = parent.promise().task;
    child.promise().continuation = parent;
    if (child.promise().task) child.promise().task->leaf = child;
    return child;
}

void Sequence::Awaiter::await_resume() {
    // An error of the nested sequence surfaces at the parent's co_await, where it can be caught;
    // an error left in the root is logged by resumeTask.
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void detail::WaitAwaiter::await_suspend(Sequence::Handle h) {
    SequenceTask* task = h.promise().task;
    if (!task) return;
    Engine& e = Engine::current();
    const auto& clock = e.clock();
    task->leaf = h;
    task->kind = kind;
    task->predicate = std::move(predicate);
    // Keeps a wait from ending in the frame in which it began: a wait of 0 seconds started in
    // frame 10 resumes in frame 11 at the earliest.
    task->notBefore = clock.frame + 1;
    switch (kind) {
    case WaitKind::Seconds: task->until = clock.time + seconds; break;
    case WaitKind::Realtime: task->until = clock.unscaledTime + seconds; break;
    // Begun in phases 1 to 8 of frame 10, the wait ends in frame 10. Begun in phase 9 or between
    // frames, it ends in frame 11, so a loop waiting for the end of the frame runs once per frame.
    case WaitKind::EndOfFrame: task->notBefore = e.phase() != 0 && e.phase() < 9 ? clock.frame : clock.frame + 1; break;
    // Here notBefore counts physics steps, not frames; resumeSequences compares it with the
    // matching counter.
    case WaitKind::PhysicsStep: task->notBefore = e.physicsStepCount() + 1; break;
    default: break;
    }
}

SequenceHandle Engine::startSequence(Component& owner, Sequence sequence) {
    HookScope scope(*this);
    // From here on this function owns the coroutine and must destroy it on refusal or hand it to a
    // task.
    Sequence::Handle root = sequence.release();
    if (!root) return {};
    if (!owner.object_ || !owner.object_->activeInHierarchy() || owner.destroyRequested_ || !owner.object_->scene().isLive()) {
        Log::error("object '{}': a sequence of {} cannot start while the object is inactive",
                   owner.object_ ? owner.object_->name() : "?", owner.typeInfo().name);
        root.destroy();
        return {};
    }
    auto task = std::make_unique<detail::SequenceTask>();
    task->id = nextTaskId_++;
    task->owner = &owner;
    task->root = root;
    task->leaf = root;
    root.promise().task = task.get();
    // The first step may start more sequences and make tasks_ reallocate. The task itself is on
    // the heap, so this reference stays valid.
    detail::SequenceTask& ref = *task;
    tasks_.push_back(std::move(task));
    SequenceHandle handle{ref.id};
    resumeTask(ref);
    return handle;
}

void Engine::resumeTask(detail::SequenceTask& task) {
    task.running = true;
    // Reset before resuming; the next wait the coroutine reaches records its own kind.
    task.kind = detail::WaitKind::None;
    task.leaf.resume();
    task.running = false;
    if (task.finished || task.root.done()) {
        // An escaped error ends only this sequence: it is logged here and does not reach the
        // caller of tick or startSequence.
        if (auto& err = task.root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                Log::error("object '{}': a sequence of {} failed: {}", task.owner->name(), task.owner->typeInfo().name, e.what());
            } catch (...) {
                Log::error("object '{}': a sequence of {} failed", task.owner->name(), task.owner->typeInfo().name);
            }
        }
        finishTask(task);
    } else if (task.stopped) {
        finishTask(task);
    }
}

void Engine::finishTask(detail::SequenceTask& task) {
    if (task.running) {
        task.stopped = true; // it is on the call stack: end it once it suspends
        return;
    }
    // The task is marked finished and its root cleared before the frame is destroyed, so a
    // destructor that stops sequences cannot destroy it twice.
    task.finished = true;
    if (task.root) {
        Sequence::Handle root = task.root;
        task.root = {};
        root.destroy(); // runs the destructors of its locals, which may start or stop others
    }
}

void Engine::stopSequence(Component& owner, SequenceHandle handle) {
    // Indexed because ending a task may run destructors that add to tasks_, which would invalidate
    // iterators. The owner must match too, so a component cannot stop another's sequence through
    // its handle.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        auto& t = *tasks_[i];
        if (t.id == handle.id && t.owner == &owner && !t.finished) finishTask(t);
    }
}

void Engine::stopAllSequences(Component& owner) {
    for (size_t i = 0; i < tasks_.size(); ++i) {
        auto& t = *tasks_[i];
        if (t.owner == &owner && !t.finished) finishTask(t);
    }
}

int Engine::runningSequences(const Component& owner) const {
    int n = 0;
    // A task asked to stop while running no longer counts, even though its coroutine has yet to
    // suspend.
    for (auto& t : tasks_)
        if (t->owner == &owner && !t->finished && !t->stopped) ++n;
    return n;
}

void Engine::resumeSequences(detail::WaitKind pass) {
    using detail::WaitKind;
    const size_t n = tasks_.size(); // sequences started during this pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        detail::SequenceTask& t = *tasks_[i];
        if (t.finished || t.stopped || t.running) continue;
        bool due = false;
        // The recorded wait must belong to this pass, and its frame or step limit must be reached.
        // A wait of 0.5 seconds begun at time 1.0 is due in the first later frame whose time
        // reaches 1.5.
        switch (t.kind) {
        case WaitKind::Seconds:
            due = pass == WaitKind::Seconds && clock_.frame >= t.notBefore && clock_.time + kTimeEpsilon >= t.until;
            break;
        case WaitKind::Realtime:
            due = pass == WaitKind::Seconds && clock_.frame >= t.notBefore && clock_.unscaledTime + kTimeEpsilon >= t.until;
            break;
        case WaitKind::NextFrame: due = pass == WaitKind::Seconds && clock_.frame >= t.notBefore; break;
        case WaitKind::Until:
            // The predicate is tested last, so it is not called in passes of another kind or
            // before the next frame. An empty one counts as true.
            due = pass == WaitKind::Seconds && clock_.frame >= t.notBefore && (!t.predicate || t.predicate());
            break;
        case WaitKind::EndOfFrame: due = pass == WaitKind::EndOfFrame && clock_.frame >= t.notBefore; break;
        case WaitKind::PhysicsStep: due = pass == WaitKind::PhysicsStep && physicsStepCount_ >= t.notBefore; break;
        case WaitKind::None: break;
        }
        if (due) resumeTask(*tasks_[i]);
    }
}

void Engine::compactTasks() {
    std::erase_if(tasks_, [](const std::unique_ptr<detail::SequenceTask>& t) { return t->finished && !t->running; });
}

// ---------------------------------------------------------------- delayed calls

void Engine::invoke(Component& owner, std::string_view operation, float delay, float repeatRate) {
    // The name is checked when the call is scheduled, so a wrong one is reported at once and not
    // after the delay.
    if (!owner.typeInfo().operation(operation)) {
        Log::error("object '{}': {} has no operation '{}' to call later", owner.name(), owner.typeInfo().name, operation);
        return;
    }
    auto inv = std::make_unique<Invocation>();
    inv->owner = &owner;
    inv->ownerRaw = &owner;
    inv->operation = std::string(operation);
    inv->due = clock_.time + std::max(0.0f, delay);
    inv->repeat = repeatRate;
    invocations_.push_back(std::move(inv));
}

void Engine::cancelInvoke(Component& owner, std::optional<std::string_view> operation) {
    // Entries are only marked, because an operation called from runInvocations may cancel while
    // that loop is walking the list.
    for (auto& inv : invocations_)
        if (inv->ownerRaw == &owner && (!operation || inv->operation == *operation)) inv->dead = true;
}

bool Engine::isInvoking(const Component& owner, std::string_view operation) const {
    // A one-time call is marked dead before it runs, so from inside its own operation it no longer
    // counts; a repeating one still does.
    for (auto& inv : invocations_)
        if (!inv->dead && inv->ownerRaw == &owner && inv->owner && inv->operation == operation) return true;
    return false;
}

void Engine::runInvocations() {
    // Calls scheduled by the operations themselves are added past this count and wait for a later
    // frame, even with no delay.
    const size_t n = invocations_.size();
    for (size_t i = 0; i < n; ++i) {
        Invocation* inv = invocations_[i].get();
        if (inv->dead) continue;
        Component* owner = inv->owner.get();
        if (!owner) {
            inv->dead = true;
            continue;
        }
        if (clock_.time + kTimeEpsilon < inv->due) continue;
        // The next time is counted from the previous due time, so repeats do not drift. If time
        // jumps to 2.1 with due 1.0 and repeat 0.5, one call runs now with due moving to 1.5, and
        // the missed ones follow one per frame.
        if (inv->repeat > 0) inv->due += inv->repeat;
        else inv->dead = true;
        std::string op = inv->operation; // the call may cancel and compact nothing, but may add more
        owner->call(op);
    }
    std::erase_if(invocations_, [](const std::unique_ptr<Invocation>& inv) { return inv->dead; });
}

// ---------------------------------------------------------------- spawning and destroying

SceneObject* Engine::spawn(const SceneObject& original, SceneObject* parent) {
    if (tearingDown_) {
        Log::error("'{}' was not spawned: the scene is being torn down", original.name());
        return nullptr;
    }
    SceneObject* copy = ObjectCopier::copy(original, *active_, parent);
    if (copy) startTree(*copy);
    return copy;
}

SceneObject* Engine::spawn(const SceneObject& original, Vec3 position, float rotation, SceneObject* parent) {
    if (tearingDown_) {
        Log::error("'{}' was not spawned: the scene is being torn down", original.name());
        return nullptr;
    }
    SceneObject* copy = ObjectCopier::copy(original, *active_, parent);
    if (!copy) return nullptr;
    // Placed before starting, so onCreate and onEnable already see the final position and
    // rotation.
    copy->transform().setPosition(position);
    copy->transform().setRotation(rotation);
    startTree(*copy);
    return copy;
}

void Engine::startTree(SceneObject& root) {
    // Objects of a scene that is not live yet are started together by replaceActiveScene.
    if (!root.scene().isLive()) return;
    std::vector<SceneObject*> tree{&root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (SceneObject* c : tree[i]->transform().children()) tree.push_back(c);
    startObjects(tree);
}

void Engine::startObjects(const std::vector<SceneObject*>& objects) {
    HookScope scope(*this);
    // Creation for all first, then enabling, so that onEnable may rely on any neighbour's onCreate.
    for (SceneObject* o : objects) {
        if (!o->activeInHierarchy()) continue;
        // Indexed with the size read each time, because a hook may add components to the object.
        // Disabled components are created too; only onEnable waits for them to be enabled.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.created_ || c.destroyRequested_) continue;
            c.created_ = true;
            componentCreated(c);
            c.onCreate();
        }
    }
    for (SceneObject* o : objects) {
        // Activity and flags are tested afresh, since the onCreate hooks may have deactivated
        // objects, disabled components or enabled some already.
        if (!o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.created_ || !c.enabled_ || c.enableCalled_ || c.destroyRequested_) continue;
            c.enableCalled_ = true;
            c.onEnable();
        }
    }
}

void Engine::destroy(SceneObject& object, float delay) {
    if (object.isTemplate()) {
        Log::error("template '{}' cannot be destroyed from game code", object.name());
        return;
    }
    auto p = std::make_unique<Pending>();
    p->object = &object;
    p->due = clock_.time + std::max(0.0f, delay);
    // Without a delay the object is flagged at once but freed only by processDestroys. With one it
    // stays unflagged until it is due, in scaled time.
    if (delay <= 0) object.destroyRequested_ = true;
    pendingDestroys_.push_back(std::move(p));
}

void Engine::destroy(Component& component, float delay) {
    auto p = std::make_unique<Pending>();
    p->component = &component;
    p->due = clock_.time + std::max(0.0f, delay);
    if (delay <= 0) component.destroyRequested_ = true;
    pendingDestroys_.push_back(std::move(p));
}

void Engine::keepAcrossLoads(SceneObject& object) {
    // Detached first, so that it does not go down with a parent left in the old scene.
    if (object.parentObject()) object.transform().setParent(nullptr);
    if (&object.scene() == active_.get()) active_->moveTo(object, *persistent_);
}

void Engine::processDestroys() {
    // Destroy hooks may destroy more; those wait for the next frame's pass (the object is flagged).
    std::vector<std::unique_ptr<Pending>> due;
    // Due entries are moved out before any hook runs, because hooks may add to pendingDestroys_
    // during the loop below. The moved entries leave null pointers behind, which the next step
    // erases.
    for (auto& p : pendingDestroys_)
        if (clock_.time + kTimeEpsilon >= p->due) due.push_back(std::move(p));
    std::erase_if(pendingDestroys_, [](const std::unique_ptr<Pending>& p) { return !p; });
    for (auto& p : due) {
        if (SceneObject* o = p->object.get()) destroyNow(*o);
        else if (Component* c = p->component.get()) destroyComponentNow(*c);
    }
}

void Engine::destroyNow(SceneObject& root) {
    // Parents come before children in this list. Every component in it is disabled before the
    // first onDestroy runs, so destroy hooks find the whole tree still allocated.
    std::vector<SceneObject*> tree{&root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (SceneObject* c : tree[i]->transform().children()) tree.push_back(c);
    bool live = root.scene().isLive();
    for (SceneObject* o : tree) {
        o->destroyRequested_ = true;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroyRequested_ = true;
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                c.onDisable();
            }
            stopAllSequences(c);
        }
    }
    // Objects of a scene that never went live are freed without destroy hooks, and systems are not
    // told of them.
    if (live)
        for (SceneObject* o : tree) {
            for (auto* s : systems_) s->objectDestroyed(*o);
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.created_) c.onDestroy();
            }
        }
    // Unlist before freeing: the per-frame lists must never hold a freed component.
    std::vector<Component*> gone;
    for (SceneObject* o : tree)
        for (auto& c : o->components_) gone.push_back(c.get());
    // Sorted so that each entry of the per-frame lists can be looked up by binary search.
    std::sort(gone.begin(), gone.end());
    auto isGone = [&](Component* c) { return std::binary_search(gone.begin(), gone.end(), c); };
    std::erase_if(ordered_, isGone);
    std::erase_if(newComponents_, isGone);
    for (auto& t : tasks_)
        if (!t->finished && isGone(t->owner)) finishTask(*t);
    for (auto& inv : invocations_)
        if (isGone(const_cast<Component*>(inv->ownerRaw))) inv->dead = true;

    // Only the root has a parent outside the tree; that parent survives and must not keep a
    // pointer to freed memory.
    if (Transform* parent = root.transform().parent()) std::erase(parent->children_, &root);
    root.transform_.parent_ = nullptr;
    Scene& scene = root.scene();
    // Walking backwards frees children before their parents. Objects are released in a second
    // pass, once the components of the whole tree are gone.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SceneObject* o = *it;
        o->components_.clear(); // components before objects: destructors may look at their object
        o->transform_.children_.clear();
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) scene.release(**it);
}

void Engine::destroyComponentNow(Component& c) {
    // Fetched now because the component is freed by the last statement, which still needs its
    // object.
    SceneObject& o = *c.object_;
    c.destroyRequested_ = true;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
    stopAllSequences(c);
    if (c.created_ && o.scene().isLive()) c.onDestroy();
    std::erase(ordered_, &c);
    std::erase(newComponents_, &c);
    for (auto& inv : invocations_)
        if (inv->ownerRaw == &c) inv->dead = true;
    for (auto& t : tasks_)
        if (t->owner == &c && !t->finished) finishTask(*t);
    std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

// ---------------------------------------------------------------- scenes

void Engine::teardownScene(Scene& scene) {
    HookScope scope(*this);
    bool wasTearingDown = tearingDown_;
    // While this is set spawn refuses, so destroy hooks cannot put new objects into a scene that
    // is being emptied. The previous value is restored to allow for nested teardown.
    tearingDown_ = true;
    if (&scene == active_.get())
        for (auto* s : systems_) s->sceneUnloading();
    for (SceneObject* root : scene.roots()) destroyNow(*root);
    tearingDown_ = wasTearingDown;
}

void Engine::replaceActiveScene(std::unique_ptr<Scene> scene) {
    teardownScene(*active_);
    // Requests whose target went with the old scene are dropped; those for objects that persist
    // remain queued.
    std::erase_if(pendingDestroys_, [](const std::unique_ptr<Pending>& p) {
        return !p->object && !p->component;
    });
    active_ = std::move(scene);
    // Set before the hooks run, because startSequence refuses owners in a scene that is not live.
    active_->live_ = true;
    resetLevelClock();
    // Every object of the scene exists before any hook runs.
    std::vector<SceneObject*> all;
    // Collected into a separate list, because hooks may spawn objects into this scene while the
    // list is being walked.
    for (auto& o : active_->objects()) all.push_back(o.get());
    startObjects(all);
}

} // namespace eng
