#pragma once
// Deep copies of object trees: every object, every component made at load time, every configured
// field. References that point inside the copied tree are re-pointed to the matching copies;
// components added at run time are left out (their owners make them again in onCreate).
#include <vector>

namespace eng {

class Scene;
class SceneObject;

class ObjectCopier {
public:
    // Builds the copy in `into` without running any hook; the caller starts it (Engine::startTree).
    static SceneObject* copy(const SceneObject& original, Scene& into, SceneObject* parent);
};

} // namespace eng
