#pragma once
// Start-up of a splash scene: after delay seconds it loads the scene named sceneLoad, in the
// background.
#include "platform/scene/Component.h"
#include "platform/scene/Sequence.h"

#include <memory>
#include <string>

namespace eng {
class AsyncSceneLoad;
}

class FlashScene : public eng::Component {
    ENG_COMPONENT(FlashScene)
public:
    std::string sceneLoad = "scene name";
    float delay = 2;

    // The load once it was started, else nullptr.
    const std::shared_ptr<eng::AsyncSceneLoad>& loading() const { return loading_; }

protected:
    void onFirstFrame() override;

private:
    eng::Sequence LoadCo();
    std::shared_ptr<eng::AsyncSceneLoad> loading_;
};
