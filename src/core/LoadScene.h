#pragma once
// Start-up of a scene that only leads on (the logo scene): after delay seconds it loads the scene
// named loadSceneName, in the background.
#include "platform/scene/Component.h"
#include "platform/scene/Sequence.h"

#include <memory>
#include <string>

namespace eng {
class AsyncSceneLoad;
}

class LoadScene : public eng::Component {
    ENG_COMPONENT(LoadScene)
public:
    float delay = 1;
    std::string loadSceneName = "MainMenu";

    // The load once it was started (progress for a loading bar), else nullptr.
    const std::shared_ptr<eng::AsyncSceneLoad>& loading() const { return loading_; }

protected:
    void onFirstFrame() override;

private:
    eng::Sequence LoadCo();
    std::shared_ptr<eng::AsyncSceneLoad> loading_;
};
