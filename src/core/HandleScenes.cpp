/*
 * Polls the active scene's name and pushes the result of the comparison onto four configured
 * objects. Creation and each update run the same pass through apply, so no scene-change event is
 * needed. setActive filters out targets already in the wanted state.
 */
#include "core/HandleScenes.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeBuilder.h"

void HandleScenes::describe(eng::TypeBuilder<HandleScenes>& t) {
    t.field("sceneName", &HandleScenes::sceneName);
    t.field("main", &HandleScenes::main);
    t.field("sound", &HandleScenes::sound);
    t.field("menu", &HandleScenes::menu);
    t.field("UIEvent", &HandleScenes::UIEvent);
}
ENG_REGISTER_COMPONENT(HandleScenes)

void HandleScenes::onCreate() { apply(); }
void HandleScenes::update() { apply(); }

void HandleScenes::apply() {
    const bool on = eng::Engine::current().scenes().activeName() == sceneName;
    // main and sound refer to components, so their owning objects are switched; an empty reference
    // becomes nullptr, which setActive ignores.
    setActive(main ? &main->gameObject() : nullptr, on);
    setActive(sound ? &sound->gameObject() : nullptr, on);
    setActive(menu.get(), on);
    setActive(UIEvent.get(), on);
}

void HandleScenes::setActive(eng::SceneObject* object, bool on) {
    if (!object || object->activeSelf() == on || object->isDestroyRequested()) return;
    // Switching off its own object (or a parent of it) would stop this for good.
    for (const eng::SceneObject* o = &gameObject(); o; o = o->parentObject())
        if (o == object) return;
    object->setActive(on);
}
