/*
 * Copies an object tree in three passes. The first creates the objects and their copyable
 * components and notes which copy belongs to which original. The second copies the configured
 * fields and uses those notes to re-point references; a reference may lead to any place in the
 * tree, so no field is copied before the notes are complete. The third works out the cached
 * activity from parent to child.
 */
#include "platform/scene/ObjectCopier.h"

#include "platform/log/Log.h"
#include "platform/scene/FieldContext.h"
#include "platform/scene/Scene.h"

#include <unordered_map>

namespace eng {
namespace {

class Remap : public CopyContext {
public:
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;

    SceneObject* remap(SceneObject* original) const override {
        auto it = objects.find(original);
        // A target with no copy is returned as it is, so references out of the tree stay shared
        // with the original.
        return it == objects.end() ? original : it->second;
    }
    Component* remap(Component* original) const override {
        auto it = components.find(original);
        return it == components.end() ? original : it->second;
    }
};

} // namespace

SceneObject* ObjectCopier::copy(const SceneObject& original, Scene& into, SceneObject* parent) {
    Remap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::vector<SceneObject*> copies;

    // Breadth first, so a parent's copy exists before its children's.
    std::vector<std::pair<const SceneObject*, SceneObject*>> queue{{&original, parent}};
    for (size_t i = 0; i < queue.size(); ++i) {
        // Taken by value, because queue grows below and a reference into it could dangle.
        auto [from, copyParent] = queue[i];
        SceneObject& to = into.createObject(from->name(), copyParent);
        to.tag_ = from->tag_;
        to.layer_ = from->layer_;
        to.activeSelf_ = from->activeSelf_;
        to.transform_.localPosition_ = from->transform_.localPosition_;
        to.transform_.localRotation_ = from->transform_.localRotation_;
        to.transform_.localScale_ = from->transform_.localScale_;
        remap.objects[from] = &to;
        copies.push_back(&to);
        for (auto& c : from->components_) {
            if (c->runtimeAdded_ || c->destroyRequested_) continue;
            const TypeInfo& type = c->typeInfo();
            if (!type.create) {
                Log::error("object '{}': component {} cannot be copied", from->name(), type.name);
                continue;
            }
            std::unique_ptr<Component> made = type.create();
            made->enabled_ = c->enabled_;
            // The plain pointer is taken before attach, since made is empty after the move.
            Component* raw = made.get();
            to.attach(std::move(made), false, false);
            remap.components[c.get()] = raw;
            pairs.emplace_back(c.get(), raw);
        }
        for (SceneObject* child : from->transform_.children_) queue.emplace_back(child, &to);
    }

    for (auto& [from, to] : pairs)
        for (auto& field : from->typeInfo().fields) field.copy(from, to, remap);

    // The copies were made with no hooks; their cached activity follows their own flags now.
    for (SceneObject* o : copies) {
        SceneObject* p = o->parentObject();
        // copies lists parents first, so a parent's flag is settled before its children read it:
        // under an inactive parent, a child with activeSelf_ set still becomes inactive.
        o->activeInHierarchy_ = o->activeSelf_ && (p ? p->activeInHierarchy_ : true);
    }
    SceneObject* root = copies.front();
    root->transformChanged();
    return root;
}

} // namespace eng
