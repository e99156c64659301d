/*
 * Runs LoadCo as a sequence from the first frame, so the wait does not block other updates, and
 * keeps the load's handle in loading_.
 */
#include "core/FlashScene.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeBuilder.h"

void FlashScene::describe(eng::TypeBuilder<FlashScene>& t) {
    t.field("sceneLoad", &FlashScene::sceneLoad);
    t.field("delay", &FlashScene::delay);
}
ENG_REGISTER_COMPONENT(FlashScene)

void FlashScene::onFirstFrame() { startSequence(LoadCo()); }

eng::Sequence FlashScene::LoadCo() {
    co_await eng::Wait(delay);
    loading_ = eng::Engine::current().scenes().loadAsync(sceneLoad);
}
