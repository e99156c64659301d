#pragma once
// The helper of level-map scenes: a scene made for trying out a level map holds this with the map's
// template, and gets a copy of it at the origin unless the scene has a level map of its own.
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class _LevelManager : public eng::Component {
    ENG_COMPONENT(_LevelManager)
public:
    static _LevelManager* Instance();

    eng::Ref<eng::SceneObject> testLevelMap; // template of a level map

protected:
    void onCreate() override;
};
