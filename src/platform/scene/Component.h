#pragma once
// The base of every component. Lifecycle hooks, in the order the engine calls them:
//
//   onCreate       once, when the object is first active in the hierarchy (at scene load, inside
//                  the spawn call, or inside the activation call of an inactive copy)
//   onEnable       after onCreate and on every re-activation or re-enabling
//   onFirstFrame   once, before the component's first update (the next frame after it was enabled)
//   physicsStep    each fixed physics step (0.02 s by default), before the rigid-body step
//   onTrigger*     enter / stay (every physics step of a contact) / exit, with the other collider
//   onCollisionEnter   a dynamic body touched something
//   update         each frame, by execution order
//   afterUpdate    each frame after every update and the animators (movers, characters, camera)
//   onGui          each frame after the world is drawn, for immediate-mode drawing
//   onBecameInvisible  a renderer of the object left every camera's view
//   onDisable      when disabled, deactivated or before being destroyed
//   onDestroy      at the end of the frame in which the object or component was destroyed
//
// Hooks run only while the component is enabled and its object active, except onCreate/onDestroy.
// Configured fields and named operations are declared once per type (see TypeBuilder.h).
#include "platform/scene/CallArg.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeInfo.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class Collider;
struct Collision;
class Gui;
class SceneObject;
class Transform;
class Sequence;
class Engine;
template <class T> class TypeBuilder;

struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override = default;

    virtual const TypeInfo& typeInfo() const = 0;

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Timed sequences: the first step runs now, inside this call. Refused (empty handle, logged)
    // while the object is inactive. Sequences end with their component and stop when the object is
    // deactivated; stopping from inside a sequence is safe (it ends at its next wait).
    SequenceHandle startSequence(Sequence sequence);
    void stopSequence(SequenceHandle handle);
    void stopAllSequences();
    int runningSequences() const;

    // Delayed calls of this component's own named operations, in scaled time. They keep running while
    // the object is inactive, until cancelled or until the component is destroyed.
    void invoke(std::string_view operation, float delay);
    void invokeRepeating(std::string_view operation, float delay, float rate);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    bool isInvoking(std::string_view operation) const;

    // Calls a named operation of this component now. false when the type has no such operation
    // or the argument does not fit it.
    bool call(std::string_view operation, const CallArg& arg = {});

    bool isCreated() const { return created_; }
    bool isDestroyRequested() const { return destroyRequested_; }
    bool isRuntimeAdded() const { return runtimeAdded_; }

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstFrame() {}
    virtual void onDestroy() {}
    // The per-frame hooks mark themselves unused the first time the base version runs, so the engine
    // stops dispatching them to types that do not override them.
    virtual void update() { unusedHooks_ |= HookUpdate; }
    virtual void afterUpdate() { unusedHooks_ |= HookAfterUpdate; }
    virtual void physicsStep() { unusedHooks_ |= HookPhysicsStep; }
    virtual void onGui(Gui&) { unusedHooks_ |= HookGui; }
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onBecameInvisible() {}

private:
    friend class Engine;
    friend class SceneObject;
    friend class ObjectCopier;

    enum : uint8_t { HookUpdate = 1, HookAfterUpdate = 2, HookPhysicsStep = 4, HookGui = 8 };

    SceneObject* object_ = nullptr;
    uint64_t serial_ = 0; // creation order, the tie-break of execution order
    uint8_t unusedHooks_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false; // onEnable ran and onDisable has not yet
    bool started_ = false;
    bool destroyRequested_ = false;
    bool runtimeAdded_ = false;
    bool listed_ = false; // in the engine's per-frame lists
};

} // namespace eng

// Declares the type description of a component class; pair with ENG_REGISTER_COMPONENT in its .cpp.
#define ENG_COMPONENT(Type)                                                   \
public:                                                                       \
    static const ::eng::TypeInfo& staticType();                               \
    const ::eng::TypeInfo& typeInfo() const override { return staticType(); } \
    static void describe(::eng::TypeBuilder<Type>& type);

#include "platform/scene/SceneObject.h"
