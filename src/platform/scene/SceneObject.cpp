/*
 * Runs the life cycle of an object's components and passes messages and physics events to them.
 * Hooks start from attach when a component is added, or from refreshActive when the object's
 * active state changes; created_ and enableCalled_ record which ones have been delivered. Those
 * flags change before the hook is called, because a hook may call back into the same object. Loops
 * that call hooks use an index and read the size again at each step, since a hook may add
 * components and make the vector reallocate.
 */
#include "platform/scene/SceneObject.h"

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <optional>

namespace eng {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::isTemplate() const { return scene_->isTemplates(); }

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer >= 32) {
        Log::error("object '{}': layer {} is outside 0..31", name_, layer);
        return;
    }
    layer_ = layer;
}

SceneObject* SceneObject::parentObject() const {
    Transform* p = transform_.parent();
    return p ? &p->gameObject() : nullptr;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    SceneObject* parent = parentObject();
    // Under an inactive parent the combined state stays false, so just activeSelf_ changes and no
    // hook runs until the parent is activated.
    refreshActive(parent ? parent->activeInHierarchy() : true);
}

void SceneObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Children depend on this combined value alone, so when it has not changed the whole subtree
    // can be skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    bool live = scene_->isLive() && Engine::exists();
    std::optional<Engine::HookScope> scope;
    if (live) scope.emplace(Engine::current());
    if (live && now) {
        // Creation first for every component of this object, then enabling, so a component's
        // onEnable may rely on its neighbours' onCreate.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            // Components created during an earlier activation, or by attach inside a hook, are
            // skipped here, so onCreate is not repeated.
            if (!c.created_ && !c.destroyRequested_) {
                c.created_ = true;
                Engine::current().componentCreated(c);
                c.onCreate();
            }
        }
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            // activeInHierarchy_ is tested for each component because an earlier onEnable may have
            // deactivated the object.
            if (activeInHierarchy_ && c.enabled_ && !c.enableCalled_ && !c.destroyRequested_) {
                c.enableCalled_ = true;
                c.onEnable();
            }
        }
    } else if (live && !now) {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                c.onDisable();
            }
            // Sequences stop for each component, including those that were not enabled.
            Engine::current().stopAllSequences(c);
        }
    }
    // A hook above may have changed this object's state again; children follow what holds now.
    auto children = transform_.children();
    for (SceneObject* child : children) child->refreshActive(activeInHierarchy_);
}

// Matches a component of the given type or of a type derived from it, comparing TypeInfo by
// address. The first one added wins; nullptr means there is none.
Component* SceneObject::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        for (const TypeInfo* t = &c->typeInfo(); t; t = t->base)
            if (t == &type) return c.get();
    return nullptr;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    attach(std::move(component), isRunTimeAddition(), true);
    return ref;
}

bool SceneObject::isRunTimeAddition() const { return addingAtRunTime() && scene_->isLive(); }

bool SceneObject::addingAtRunTime() { return Engine::exists() && Engine::current().inGameCode(); }

// The component joins the list before its hooks, so onCreate can already find it through the
// object. On an inactive object or in a scene that is not live, the hooks wait for a later
// activation.
void SceneObject::attach(std::unique_ptr<Component> c, bool runtime, bool runHooks) {
    c->object_ = this;
    c->runtimeAdded_ = runtime;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (runHooks && scene_->isLive() && activeInHierarchy_ && Engine::exists()) {
        Engine::HookScope scope(Engine::current());
        ref.created_ = true;
        Engine::current().componentCreated(ref);
        ref.onCreate();
        // Tested again after onCreate, which may have disabled the component, deactivated the
        // object, or toggled it so that onEnable has already run.
        if (ref.enabled_ && activeInHierarchy_ && !ref.enableCalled_) {
            ref.enableCalled_ = true;
            ref.onEnable();
        }
    }
}

// Counts the components that have the operation and whose call succeeded. Disabled components and
// inactive objects are not filtered out.
int SceneObject::sendMessage(std::string_view operation, const CallArg& arg) {
    int count = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.typeInfo().operation(operation) && c.call(operation, arg)) ++count;
    }
    return count;
}

int SceneObject::sendMessageUpwards(std::string_view operation, const CallArg& arg) {
    int count = 0;
    // The sum covers this object and its ancestors: one handler here and two on the parent give 3.
    for (SceneObject* o = this; o; o = o->parentObject()) count += o->sendMessage(operation, arg);
    return count;
}

namespace {
template <class F> void deliver(SceneObject& o, F&& f) {
    if (!o.activeInHierarchy() || !o.scene().isLive()) return;
    // Index loop: a hook may add components to this object.
    const auto& comps = o.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component& c = *comps[i];
        if (c.enabled() && c.isCreated() && !c.isDestroyRequested()) f(c);
        // The callback may have deactivated the object, in which case the remaining components are
        // not told.
        if (!o.activeInHierarchy()) return;
    }
}
} // namespace

void SceneObject::notifyTriggerEnter(Collider& other) {
    deliver(*this, [&](Component& c) { c.onTriggerEnter(other); });
}
void SceneObject::notifyTriggerStay(Collider& other) {
    deliver(*this, [&](Component& c) { c.onTriggerStay(other); });
}
void SceneObject::notifyTriggerExit(Collider& other) {
    // An exit also reaches an object that was just deactivated: it is how a zone learns the
    // other side has gone.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // Unlike deliver, this also reaches components already marked for destruction.
        if (c.enabled() && c.isCreated()) c.onTriggerExit(other);
    }
}
void SceneObject::notifyCollisionEnter(const Collision& collision) {
    deliver(*this, [&](Component& c) { c.onCollisionEnter(collision); });
}
void SceneObject::notifyBecameInvisible() {
    deliver(*this, [&](Component& c) { c.onBecameInvisible(); });
}

// Adding the same listener twice has no effect, so it hears each change once. The pointer is not
// owned: a listener has to be removed before it is destroyed.
void SceneObject::addTransformListener(TransformListener* listener) {
    if (std::find(transformListeners_.begin(), transformListeners_.end(), listener) == transformListeners_.end())
        transformListeners_.push_back(listener);
}

void SceneObject::removeTransformListener(TransformListener* listener) { std::erase(transformListeners_, listener); }

// Tells this object's listeners first and then the whole subtree, since a parent's movement also
// moves its descendants.
void SceneObject::transformChanged() {
    for (size_t i = 0; i < transformListeners_.size(); ++i) transformListeners_[i]->onTransformChanged();
    for (SceneObject* child : transform_.children()) child->transformChanged();
}

} // namespace eng
