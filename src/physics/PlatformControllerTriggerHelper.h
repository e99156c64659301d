#pragma once
// On a trigger around a PlatformController: the platform may move only while the player is inside
// the trigger, stands on something and is above the platform's origin (it rides it). With
// needKeepContact false the first ride starts the platform for good.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class PlatformController;

class PlatformControllerTriggerHelper : public eng::Component {
    ENG_COMPONENT(PlatformControllerTriggerHelper)
public:
    bool needKeepContact = true;
    eng::Ref<PlatformController> platformController; // the one on this object or a parent when not set
    bool isDetectPlayer = false;                      // the player is inside the trigger

protected:
    void onCreate() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

private:
    eng::Ref<eng::SceneObject> player_;
};
