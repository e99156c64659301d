/*
 * Builds box, polygon and chain colliders by describing them as JSON and running that through the
 * component type's own field readers, so no concrete collider class is needed here. The add
 * functions look the type up by name, create a component, configure it and then hand it to the
 * object. Resizing runs the same configuration on a component already attached.
 */
#include "platform/tiled/LevelColliders.h"

#include "platform/scene/ContentError.h"
#include "platform/scene/FieldContext.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeInfo.h"

#include <nlohmann/json.hpp>

namespace eng {
namespace {

using Json = nlohmann::json;

// Field readers require a load context; in this one every object reference resolves to null.
class NoReferences : public LoadContext {
public:
    std::string where() const override { return "level geometry"; }
    SceneObject* resolveObject(std::string_view) override { return nullptr; }
};

Json points(const std::vector<Vec2>& pts) {
    Json a = Json::array();
    for (auto& p : pts) a.push_back(Json::array({p.x, p.y}));
    return a;
}

// Stops at the first unknown or rejected field, and fields read before it stay applied.
bool configure(Component& c, const Json& fields, std::string& error) {
    NoReferences ctx;
    const TypeInfo& type = c.typeInfo();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = type.field(it.key());
        if (!f) {
            error = type.name + " has no field '" + it.key() + "'";
            return false;
        }
        // Readers report a bad value by throwing; it becomes a false return with the type name
        // before the message.
        try {
            f->read(&c, it.value(), ctx);
        } catch (const std::exception& e) {
            error = type.name + ": " + e.what();
            return false;
        }
    }
    return true;
}

bool add(SceneObject& object, const char* typeName, const Json& fields, std::string& error) {
    const TypeInfo* type = TypeRegistry::find(typeName);
    if (!type || !type->create) {
        error = std::string("the collider type ") + typeName + " is not part of this build";
        return false;
    }
    std::unique_ptr<Component> c = type->create();
    // Attaching comes last, so a failed configuration discards the new component and leaves the
    // object without it.
    if (!configure(*c, fields, error)) return false;
    object.addComponent(std::move(c));
    return true;
}

} // namespace

bool LevelColliders::addChains(SceneObject& object, const std::vector<std::vector<Vec2>>& loops, std::string& error) {
    Json paths = Json::array();
    // One loop gives {"paths": [{"loop": true, "points": [[x, y], ...]}]}, because the JSON
    // library turns a list of string-keyed pairs into an object.
    for (auto& loop : loops) paths.push_back({{"points", points(loop)}, {"loop", true}});
    return add(object, "ChainCollider", {{"paths", paths}}, error);
}

bool LevelColliders::addPolygon(SceneObject& object, const std::vector<Vec2>& pts, bool trigger, std::string& error) {
    return add(object, "PolygonCollider", {{"points", points(pts)}, {"isTrigger", trigger}}, error);
}

bool LevelColliders::addBox(SceneObject& object, Vec2 size, Vec2 offset, bool trigger, std::string& error) {
    return add(object, "BoxCollider",
               {{"size", Json::array({size.x, size.y})}, {"offset", Json::array({offset.x, offset.y})}, {"isTrigger", trigger}},
               error);
}

bool LevelColliders::resizeBox(SceneObject& object, Vec2 size) {
    const TypeInfo* box = TypeRegistry::find("BoxCollider");
    if (!box) return false;
    Component* c = object.getComponent(*box);
    if (!c) return false;
    std::string error;
    // Only size is passed, so the offset and trigger readers do not run.
    return configure(*c, {{"size", Json::array({size.x, size.y})}}, error);
}

} // namespace eng
