#pragma once
// A set of scene objects: the active scene, the objects kept across loads, or a template library.
#include "platform/scene/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene {
public:
    enum class Kind { Live, Templates };

    Scene(std::string name, Kind kind = Kind::Live) : name_(std::move(name)), kind_(kind) {}
    ~Scene();

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    bool isTemplates() const { return kind_ == Kind::Templates; }
    // Live scenes run hooks; a scene still being built by a loader, and templates, do not.
    bool isLive() const { return live_; }

    // A new object at the origin, active, with no components. Its components' hooks run when they
    // are added (see SceneObject::addComponent) or, for loaders, when the scene is started.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);

    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    std::vector<SceneObject*> roots() const;
    // The first active object with that name, or nullptr.
    SceneObject* find(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;

    // Moves an object tree out of this scene into another (keeping objects across loads).
    void moveTo(SceneObject& root, Scene& other);

private:
    friend class Engine;
    std::unique_ptr<SceneObject> release(SceneObject& object);
    void adopt(std::unique_ptr<SceneObject> object);

    std::string name_;
    Kind kind_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

} // namespace eng
