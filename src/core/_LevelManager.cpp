#include "core/_LevelManager.h"

#include "core/ILevelMap.h"
#include "core/SceneSearch.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TypeBuilder.h"

namespace {

eng::Ref<_LevelManager>& instanceSlot() {
    static eng::Ref<_LevelManager> instance;
    return instance;
}

} // namespace

void _LevelManager::describe(eng::TypeBuilder<_LevelManager>& t) { t.field("testLevelMap", &_LevelManager::testLevelMap); }
ENG_REGISTER_COMPONENT(_LevelManager)

_LevelManager* _LevelManager::Instance() { return instanceSlot().get(); }

void _LevelManager::onCreate() {
    instanceSlot() = this;
    // At scene load the map may be listed after this object and not be created yet.
    if (scene_search::findInActiveScene<ILevelMap>()) {
        eng::Log::error("Notice: There are a Level on this scene!");
        return;
    }
    if (testLevelMap) eng::Engine::current().spawn(*testLevelMap, eng::Vec3{0, 0, 0}, 0);
}
