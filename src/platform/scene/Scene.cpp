/*
 * Owns scene objects in a flat vector and hands them between scenes without destroying them. The
 * hierarchy is kept apart from that, as parent and child pointers in the transforms. Each object
 * stores its own slot in sceneIndex_, so adopt and release have to keep index and vector in step.
 * Raw SceneObject pointers survive a move, because just the owning unique_ptr changes hands.
 */
#include "platform/scene/Scene.h"

namespace eng {

Scene::~Scene() {
    // Components first, while every object still exists: a component's destructor may look at
    // its object or its neighbours.
    for (auto& o : objects_) o->components_.clear();
    objects_.clear();
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    adopt(std::move(object));
    if (parent) {
        ref.transform_.parent_ = parent;
        parent->transform_.children_.push_back(&ref);
        ref.activeInHierarchy_ = parent->activeInHierarchy();
    }
    return ref;
}

void Scene::adopt(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    object->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::release(SceneObject& object) {
    size_t i = object.sceneIndex_;
    if (i >= objects_.size() || objects_[i].get() != &object) return nullptr;
    std::unique_ptr<SceneObject> out = std::move(objects_[i]);
    // The last object fills the gap, which avoids shifting but changes the order: releasing b from
    // [a, b, c, d] leaves [a, d, c]. The last slot skips this step, as its pointer is already
    // empty after the move above.
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->sceneIndex_ = i;
    }
    objects_.pop_back();
    return out;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parentObject()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name() == name && o->activeInHierarchy() && !o->isDestroyRequested()) return o.get();
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->compareTag(tag) && o->activeInHierarchy() && !o->isDestroyRequested()) return o.get();
    return nullptr;
}

void Scene::moveTo(SceneObject& root, Scene& other) {
    if (&other == this) return;
    // The list grows while it is scanned, so the whole tree is collected before the first object
    // changes owner.
    std::vector<SceneObject*> tree{&root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (SceneObject* c : tree[i]->transform().children()) tree.push_back(c);
    for (SceneObject* o : tree)
        if (auto owned = release(*o)) other.adopt(std::move(owned));
}

} // namespace eng
