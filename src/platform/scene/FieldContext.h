#pragma once
// What field readers and copiers need from the loader and the copier.
#include <string>
#include <string_view>

namespace eng {

class SceneObject;
class Component;

// Reading a field value from a file.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // "levels/level1.json: object 'Player/Gun', component Weapon" for error messages.
    virtual std::string where() const = 0;
    // An object reference: the id of an object in the same file, or the path of a template file.
    // nullptr (after the context has recorded an error) when it names nothing.
    virtual SceneObject* resolveObject(std::string_view ref) = 0;
};

// Copying fields from an original to its copy: references into the copied tree are re-pointed.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual SceneObject* remap(SceneObject* original) const = 0;
    virtual Component* remap(Component* original) const = 0;
};

} // namespace eng
