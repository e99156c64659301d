/*
 * Loads a Tiled map and builds it into a subtree of this component's object, then answers
 * questions about the result in world units. build() reads the map, lets LevelMapBuilder fill a
 * tree in a staging scene, moves the finished tree here and starts it. The builder's result stays
 * in result_ in root-local units, and the query methods convert it through toWorld() on each call,
 * so they follow the object's current transform.
 */
#include "platform/tiled/LevelMap.h"

#include "platform/log/Log.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/tiled/TiledLoader.h"

namespace eng {

void LevelMap::describe(TypeBuilder<LevelMap>& t) {
    t.field("map", &LevelMap::map);
    t.field("templateFolder", &LevelMap::templateFolder);
    t.field("placeAtSpawn", &LevelMap::placeAtSpawn);
}
ENG_REGISTER_COMPONENT(LevelMap)

void LevelMap::onCreate() {
    if (!built_) build();
}

bool LevelMap::build() {
    // Set before anything can fail, so onCreate() does not repeat a build() that was already
    // tried, whether it succeeded or not.
    built_ = true;
    result_ = {};
    if (map.empty()) {
        Log::error("{}: LevelMap names no map", gameObject().name());
        return false;
    }
    TiledMap tiled;
    try {
        tiled = TiledLoader::load(map);
    } catch (const ContentError& e) {
        result_.errors.push_back(e.what());
        Log::error("{}", e.what());
        return false;
    }
    if (!Engine::exists()) {
        Log::error("{}: a level is built inside a running engine", map);
        return false;
    }
    Engine& engine = Engine::current();
    // Built where nothing runs, then moved under this object and started as one tree, so every
    // instance's hooks see its fields already set from the map.
    Scene staging("level staging", Scene::Kind::Templates);
    SceneObject& root = staging.createObject("Map");
    LevelMapBuilder::Options options;
    options.templateFolder = templateFolder;
    result_ = LevelMapBuilder(tiled, engine.templates(), options).build(root);
    // Problems inside the map do not stop the build: whatever could be made is still moved,
    // started and counted as loaded.
    for (auto& e : result_.errors) Log::error("{}", e);
    staging.moveTo(root, gameObject().scene());
    // toWorld() applies only this object's transform to root-local results, so the Map object must
    // not gain an offset of its own here.
    root.transform().setParent(&transform(), false);
    engine.startTree(root);
    loaded_ = true;
    if (SceneObject* o = placeAtSpawn.get()) {
        if (auto spawn = playerSpawn()) {
            Vec3 at = o->transform().position();
            o->transform().setPosition({spawn->x, spawn->y, at.z});
        } else {
            Log::warning("{}: the map has no PlayerSpawn, so '{}' stays where the scene put it", map, o->name());
        }
    }
    return true;
}

Vec2 LevelMap::toWorld(Vec2 local) const {
    Vec3 w = transform().transformPoint({local.x, local.y, 0});
    return {w.x, w.y};
}

LevelRect LevelMap::mapBounds() const {
    // A negative scale swaps the corners, so they are sorted again: with x scale -1 and the object
    // at the origin, 0..20 becomes 0..-20 and min.x has to be -20.
    Vec2 a = toWorld(result_.mapBounds.min), b = toWorld(result_.mapBounds.max);
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

std::optional<LevelRect> LevelMap::cameraBounds() const {
    if (!result_.cameraBounds) return std::nullopt;
    Vec2 a = toWorld(result_.cameraBounds->min), b = toWorld(result_.cameraBounds->max);
    return LevelRect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

std::optional<Vec2> LevelMap::playerSpawn() const {
    if (!result_.playerSpawn) return std::nullopt;
    return toWorld(*result_.playerSpawn);
}

} // namespace eng
