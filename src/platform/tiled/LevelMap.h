#pragma once
// The component a level scene puts on its level object: it names the Tiled map, and when created
// builds the map's tiles, colliders and objects as children of its object (see LevelMapBuilder).
// A map that cannot be read is logged with its file and place, and the scene goes on without it.
//
//   {"name": "Level", "components": [{"type": "LevelMap", "map": "levels/level1.tmj"}]}
//
// Later code (the camera, the level flow) reads the results here: the map's extent, the camera
// bounds rectangle and the player's spawn point, all in world units.
//
// `placeAtSpawn` names an object of the scene (the level's player) that is moved to the spawn point
// when the map is built, its z kept; list the level object before the objects that read the
// player's start position when they are created (the game manager).
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/tiled/LevelMapBuilder.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {

class LevelMap : public Component {
    ENG_COMPONENT(LevelMap)
public:
    std::string map;                            // asset path of the .tmj
    std::string templateFolder = "templates/";  // where object classes find their templates
    Ref<SceneObject> placeAtSpawn;              // moved to playerSpawn() once built (optional)

    bool loaded() const { return loaded_; }
    // World-space rectangles (the level object's position and scale applied).
    LevelRect mapBounds() const;
    std::optional<LevelRect> cameraBounds() const;
    std::optional<Vec2> playerSpawn() const;
    // Every problem found in the map (also logged).
    const std::vector<std::string>& errors() const { return result_.errors; }

    // Builds now (onCreate does this for a live scene). Returns false when the map could not be read.
    bool build();

protected:
    void onCreate() override;

private:
    Vec2 toWorld(Vec2 local) const;
    LevelBuildResult result_;
    bool loaded_ = false;
    bool built_ = false;
};

} // namespace eng
