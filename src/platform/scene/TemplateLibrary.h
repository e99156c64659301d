#pragma once
// Templates: object trees loaded from template files (or built in code) that are never live, never
// found by scene searches, and only ever copied (Engine::spawn).
#include "platform/scene/Scene.h"

#include <map>
#include <string>
#include <vector>

namespace eng {

class TemplateLibrary {
public:
    TemplateLibrary() : scene_("Templates", Scene::Kind::Templates) {}

    // The template of that file (relative to the asset root), loaded once. nullptr with a logged
    // error when the file is missing or malformed.
    SceneObject* load(const std::string& path);
    // A template object built by code, for tests and generated content.
    SceneObject& create(std::string name) { return scene_.createObject(std::move(name)); }
    Scene& scene() { return scene_; }

private:
    friend class SceneLoader;
    Scene scene_;
    std::map<std::string, SceneObject*> loaded_;
    std::vector<std::string> loading_; // files being loaded now, to refuse a template that includes itself
};

} // namespace eng
