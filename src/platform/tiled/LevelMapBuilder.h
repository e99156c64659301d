#pragma once
// Turns a loaded Tiled map into scene objects under a root object (the conventions are in
// docs/levels.md):
//
//   root
//     <tile layer>         drawn tiles (TileLayerRenderer); for collision "solid" a ChainCollider
//                          of the merged outline (layer "Ground"), for "oneway" one child per
//                          platform with a PolygonCollider (tag "Through", layer "Platform")
//     <object layer>       template instances, zones, markers
//
// Units: one tile of the map is one world unit; the map's bottom-left corner is the root's origin,
// y up. Faults in single objects, tiles or properties are collected in `errors` (each naming the
// file, the layer and the object or tile) and that piece is left out; the rest of the level is
// built. The root's scene must not be live while building (LevelMap builds in a staging scene).
#include "platform/math/Vec2.h"
#include "platform/tiled/TiledMap.h"
#include "platform/tiled/TileOutline.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {

class SceneObject;
class TemplateLibrary;

struct LevelRect {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
};

struct LevelBuildResult {
    std::vector<std::string> errors;
    LevelRect mapBounds;                    // the whole map, world units
    std::optional<LevelRect> cameraBounds; // the rectangle named "CameraBounds"
    std::optional<Vec2> playerSpawn;       // the point (or object) of class / name "PlayerSpawn"
    // The merged collision geometry, as given to the colliders, in root-local units.
    std::vector<TileOutline::Polygon> solidLoops;
    std::vector<TileOutline::Polygon> oneWayShapes;
    int templateInstances = 0;
    int zones = 0;
};

class LevelMapBuilder {
public:
    struct Options {
        std::string templateFolder = "templates/"; // class "Coin" -> templates/Coin.json
    };

    LevelMapBuilder(const TiledMap& map, TemplateLibrary& templates, Options options);
    LevelMapBuilder(const TiledMap& map, TemplateLibrary& templates) : LevelMapBuilder(map, templates, Options{}) {}

    LevelBuildResult build(SceneObject& root);

    // Map pixels (y down) to root-local world units (y up).
    Vec2 toWorld(Vec2 pixels) const;

private:
    const TiledMap& map_;
    TemplateLibrary& templates_;
    Options options_;
};

} // namespace eng
