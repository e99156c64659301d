#pragma once
// Switches scene-bound objects that live across scene loads on and off: the camera, the sound
// manager's object, the menu and the UI event object are active exactly while the active scene is
// the one named sceneName. Checked when created and every frame.
#include "core/SoundManager.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>

class HandleScenes : public eng::Component {
    ENG_COMPONENT(HandleScenes)
public:
    std::string sceneName = "name";
    eng::Ref<eng::Camera> main;
    eng::Ref<SoundManager> sound;
    eng::Ref<eng::SceneObject> menu;
    eng::Ref<eng::SceneObject> UIEvent;

protected:
    void onCreate() override;
    void update() override;

private:
    void apply();
    void setActive(eng::SceneObject* object, bool on);
};
