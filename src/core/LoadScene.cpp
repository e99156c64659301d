#include "core/LoadScene.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeBuilder.h"

void LoadScene::describe(eng::TypeBuilder<LoadScene>& t) {
    t.field("delay", &LoadScene::delay);
    t.field("loadSceneName", &LoadScene::loadSceneName);
}
ENG_REGISTER_COMPONENT(LoadScene)

void LoadScene::onFirstFrame() { startSequence(LoadCo()); }

eng::Sequence LoadScene::LoadCo() {
    co_await eng::Wait(delay);
    // An unknown name is logged by the scene manager and the scene stays.
    loading_ = eng::Engine::current().scenes().loadAsync(loadSceneName);
}
