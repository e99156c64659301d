#pragma once
// A scene object: name, tag, layer, active flag, transform and the components it owns.
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Scene;

class SceneObject : public Trackable {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs onCreate (first activation), onEnable / onDisable of the affected components inside the call.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    bool isTemplate() const;
    // Destroy was requested; the object still works until the end of the frame.
    bool isDestroyRequested() const { return destroyRequested_; }

    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first. Inactive children are skipped unless asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy() && !isTemplate()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (SceneObject* child : transform_.children())
            if (includeInactive || child->activeSelf())
                if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parentObject())
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // A component added to an active live object gets onCreate and onEnable now. One added by game
    // code (inside a frame or a hook) is a run-time addition: copies of the object leave it out, as
    // its owner's onCreate makes it anew. One added by building code (tests, loaders) is configured,
    // and so is one added to an object outside a live scene (a template loaded on first use
    // inside a hook, a level built in a staging scene), whose copies must keep it.
    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), isRunTimeAddition(), true);
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component);

    // Calls a named operation on every component of this object that has it (returns how many).
    int sendMessage(std::string_view operation, const CallArg& arg = {});
    // The same on this object and then each ancestor.
    int sendMessageUpwards(std::string_view operation, const CallArg& arg = {});

    // Contact delivery, called by the physics service. Only enabled components of active objects hear it.
    void notifyTriggerEnter(Collider& other);
    void notifyTriggerStay(Collider& other);
    void notifyTriggerExit(Collider& other);
    void notifyCollisionEnter(const Collision& collision);
    void notifyBecameInvisible();

    // Something that must hear every transform change of this object or an ancestor at once
    // (colliders keep the physics world in step with it).
    class TransformListener {
    public:
        virtual ~TransformListener() = default;
        virtual void onTransformChanged() = 0;
    };
    void addTransformListener(TransformListener* listener);
    void removeTransformListener(TransformListener* listener);

    SceneObject* parentObject() const;

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class ObjectCopier;

    void attach(std::unique_ptr<Component> c, bool runtime, bool runHooks);
    static bool addingAtRunTime();
    bool isRunTimeAddition() const; // game code adding to an object of a live scene
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeSelf_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (SceneObject* child : transform_.children()) child->collectInChildren<T>(out, includeInactive);
    }
    void transformChanged();
    // Recomputes activeInHierarchy below this object and runs the hooks for what changed.
    void refreshActive(bool parentActive);
    template <class F> void forEachListening(F&& f);

    Scene* scene_;
    size_t sceneIndex_ = 0; // place in the scene's object list, for O(1) removal
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true; // cached: the per-frame passes ask it for every component
    bool destroyRequested_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<TransformListener*> transformListeners_;
};

} // namespace eng
