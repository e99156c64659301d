#pragma once
// Scene and template files (JSON; see docs/file-formats.md). Every file is untrusted: any problem
// is a ContentError naming the file and the object.
#include <nlohmann/json.hpp>

#include <string>

namespace eng {

class Scene;
class SceneObject;
class TemplateLibrary;

class SceneLoader {
public:
    // Builds every object of a scene file into `scene`, which is not live yet. On error nothing
    // of the file is left in `scene` and ContentError says why.
    static void loadScene(const std::string& path, Scene& scene, TemplateLibrary& templates);
    static void loadSceneJson(const nlohmann::json& doc, const std::string& fileName, Scene& scene, TemplateLibrary& templates);
    // Builds a template file's root object into the library's scene.
    static SceneObject* loadTemplate(const std::string& path, TemplateLibrary& templates);
    // Every configured field of every component of a tree, for debugging.
    static nlohmann::json dump(const SceneObject& object);
};

} // namespace eng
