// Building scene objects from a Tiled map: merged ground outlines, one-way platforms, drawn tile
// layers, template instances with their properties, zones, camera bounds and the spawn point.
#include "CoreTestComponents.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "platform/assets/AssetPaths.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/tiled/LevelMap.h"
#include "platform/tiled/LevelMapBuilder.h"
#include "platform/tiled/TileLayer.h"
#include "platform/tiled/TiledLoader.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using Json = nlohmann::json;

namespace test {

// A component that takes a path of points, as moving platforms do.
class PathTaker : public eng::Component {
    // The macro also declares describe, which is defined below the class.
    ENG_COMPONENT(PathTaker)
public:
    std::vector<eng::Vec3> localWaypoints;
    float speed = 1;
};
void PathTaker::describe(eng::TypeBuilder<PathTaker>& t) {
    // These strings are the names the map's properties use: "PathTaker.localWaypoints" names the
    // component as well, while plain "speed" is matched by field name alone.
    t.field("localWaypoints", &PathTaker::localWaypoints);
    t.field("speed", &PathTaker::speed);
}
// Registration makes the type findable by name, which the "type": "PathTaker" entry in
// templates/Mover.json depends on.
ENG_REGISTER_COMPONENT(PathTaker)

namespace {

// 6 x 4 tiles of 24 px. Row 3 (bottom): ground; row 2: a hill (slope up, block, mirrored slope
// down) and grass; row 1: two planks.
//   tile 1 full block, tile 2 slope 45 (solid below the diagonal), tile 3 plank (top 9 px), tile 4 grass
Json levelMap() {
    // Layer data runs row by row from the top, and firstgid 1 makes tile id 0 appear as 1, with 0
    // for an empty cell. The top bit of a tile number is Tiled's horizontal flip: 2147483650 is
    // 2147483648 + 2, the mirrored slope, and the Mover's gid 2147483649 is a mirrored tile 1.
    // Objects 7 and 8 are faulty on purpose, so each build of this map reports errors. Tests
    // address layers, objects and properties by index, so new entries belong at the end of their
    // lists.
    return Json::parse(R"({
      "orientation": "orthogonal", "width": 6, "height": 4, "tilewidth": 24, "tileheight": 24,
      "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 24, "tileheight": 24, "tilecount": 4, "columns": 4,
        "properties": [{"name": "atlas", "type": "string", "value": "art/tiles"}],
        "tiles": [
          {"id": 0, "properties": [{"name": "frame", "type": "string", "value": "ground/inner"}]},
          {"id": 1, "properties": [{"name": "frame", "type": "string", "value": "ground/slope45"}],
           "objectgroup": {"objects": [{"id": 1, "x": 0, "y": 0, "polygon": [{"x": 0, "y": 24}, {"x": 24, "y": 24}, {"x": 24, "y": 0}]}]}},
          {"id": 2, "properties": [{"name": "frame", "type": "string", "value": "ground/oneway"},
                                   {"name": "collision", "type": "string", "value": "oneway"}],
           "objectgroup": {"objects": [{"id": 1, "x": 0, "y": 0, "width": 24, "height": 9}]}},
          {"id": 3, "properties": [{"name": "frame", "type": "string", "value": "ground/grass"},
                                   {"name": "collision", "type": "string", "value": "none"}]}
        ]}],
      "layers": [
        {"type": "tilelayer", "id": 1, "name": "Ground", "width": 6, "height": 4,
         "data": [0,0,0,0,0,0,  0,3,3,0,0,0,  0,2,1,2147483650,0,4,  1,1,1,1,1,1]},
        {"type": "tilelayer", "id": 2, "name": "Decor", "width": 6, "height": 4, "visible": true,
         "data": [4,0,0,0,0,0,  0,0,0,0,0,0,  0,0,0,0,0,0,  0,0,0,0,0,0]},
        {"type": "objectgroup", "id": 3, "name": "Objects", "objects": [
          {"id": 1, "name": "Thing 1", "class": "Thing", "x": 36, "y": 48, "point": true, "properties": [
             {"name": "count", "type": "int", "value": 9},
             {"name": "Configured.label", "type": "string", "value": "from map"},
             {"name": "offset", "type": "string", "value": "[1, 2]"},
             {"name": "tint", "type": "color", "value": "#80ff0000"},
             {"name": "mood", "type": "string", "value": "Angry"},
             {"name": "target", "type": "object", "value": 5},
             {"name": "prefab", "type": "file", "value": "../templates/Thing.json"},
             {"name": "tag", "type": "string", "value": "Special"}]},
          {"id": 2, "name": "Mover", "class": "Mover", "gid": 2147483649, "x": 24, "y": 72, "width": 24, "height": 24,
           "properties": [{"name": "PathTaker.localWaypoints", "type": "object", "value": 3}, {"name": "speed", "type": "float", "value": 2.5}]},
          {"id": 3, "name": "path", "x": 36, "y": 72, "polyline": [{"x": 0, "y": 0}, {"x": 48, "y": 0}, {"x": 48, "y": -24}]},
          {"id": 4, "name": "Pit", "class": "zone", "x": 96, "y": 72, "width": 48, "height": 24,
           "properties": [{"name": "tag", "type": "string", "value": "KillZone"}]},
          {"id": 5, "name": "PlayerSpawn", "x": 12, "y": 72, "point": true},
          {"id": 6, "name": "CameraBounds", "x": 0, "y": 24, "width": 144, "height": 72},
          {"id": 7, "name": "Ghost", "class": "NoSuchTemplate", "x": 0, "y": 0, "point": true},
          {"id": 8, "name": "Typo", "class": "Thing", "x": 0, "y": 0, "point": true,
           "properties": [{"name": "cuont", "type": "int", "value": 1}, {"name": "count", "type": "string", "value": "many"},
                          {"name": "Recorder.logUpdates", "type": "bool", "value": false}]},
          {"id": 9, "name": "Hidden", "class": "Thing", "x": 0, "y": 0, "point": true, "visible": false}
        ]}
      ]
    })");
}

// Each test gets its own asset folder with two small templates in it. Tests parse a map from
// memory, build it under a "Map" object in a scene of their own, then look at both the object tree
// and the returned result.
class TiledLevelBuildTest : public EngineTest {
protected:
    TempDir dir;
    // Initialised when the fixture is constructed, before SetUp replaces the root, so TearDown can
    // put the earlier value back for later tests in the same process.
    std::string previousRoot = eng::AssetPaths::root();

    void SetUp() override {
        eng::AssetPaths::setRoot(dir.str());
        // The z of -2 is there to be noticed: a map object has only x and y, so a test can tell
        // whether the template's depth survives placement.
        dir.write("templates/Thing.json", R"({"name": "Thing", "position": [0, 0, -2],
            "components": [{"type": "Configured"}]})");
        dir.write("templates/Mover.json", R"({"name": "Mover", "components": [{"type": "PathTaker"}]})");
    }
    void TearDown() override { eng::AssetPaths::setRoot(previousRoot); }

    eng::TiledMap parsed(const Json& j) {
        // The path is only a label for text already in memory: it starts the error messages and is
        // the base for relative file properties, so "../templates/Thing.json" means
        // templates/Thing.json under the root. The callback finds no external file, which is
        // enough because the tileset is embedded.
        return eng::TiledLoader::parse(j.dump(), "levels/test.tmj", [](const std::string&) { return std::nullopt; });
    }
    // The path is relative to root, with slashes between names. A missing object gives null, so
    // tests can also assert that something was not built.
    static eng::SceneObject* child(eng::SceneObject& root, const std::string& path) {
        eng::Transform* t = root.transform().find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // Matches a part of a message, so an expectation may leave out the file and layer prefix.
    static bool hasError(const eng::LevelBuildResult& r, const std::string& text) {
        for (auto& e : r.errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }
    // Without the physics service in the build the colliders are reported missing; that is not
    // what these tests are about.
    static std::vector<std::string> mapErrors(const eng::LevelBuildResult& r) {
        std::vector<std::string> out;
        for (auto& e : r.errors)
            if (e.find("is not part of this build") == std::string::npos) out.push_back(e);
        return out;
    }
};

TEST_F(TiledLevelBuildTest, SolidTilesMergeIntoOneOutlineAndPlanksIntoPlatforms) {
    eng::TiledMap map = parsed(levelMap());
    eng::Scene scene("build");
    eng::SceneObject& root = scene.createObject("Map");
    eng::LevelBuildResult r = eng::LevelMapBuilder(map, engine.templates()).build(root);

    // The bottom row and the hill on it make one loop; the grass tile has no collision.
    ASSERT_EQ(r.solidLoops.size(), 1u);
    // The loop runs (0,0), (6,0), (6,1), (4,1), (3,2), (2,2), (1,1), (0,1), give or take the
    // starting point. That is where the eight corners come from, and the area is 6 for the bottom
    // row, 1 for the block and 0.5 for each slope, 8 in all.
    const auto& loop = r.solidLoops[0];
    EXPECT_GT(eng::TileOutline::area(loop), 0) << "counter-clockwise around solid ground";
    EXPECT_NEAR(eng::TileOutline::area(loop), 6 + 0.5 + 1 + 0.5, 1e-4) << "seven cells and two half-cell slopes";
    EXPECT_EQ(loop.size(), 8u) << "straight runs keep only their ends: " << ::testing::PrintToString(loop.size());
    float top = 0;
    for (auto& p : loop) top = std::max(top, p.y);
    EXPECT_FLOAT_EQ(top, 2.0f) << "the slope rises to the top of row 2";

    ASSERT_EQ(r.oneWayShapes.size(), 1u) << "two planks side by side are one platform";
    // The start values lie outside the 6 x 4 map, so the first point replaces all four.
    float minX = 99, maxX = -99, minY = 99, maxY = -99;
    for (auto& p : r.oneWayShapes[0]) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_EQ(r.oneWayShapes[0].size(), 4u);
    EXPECT_FLOAT_EQ(minX, 1);
    EXPECT_FLOAT_EQ(maxX, 3);
    EXPECT_FLOAT_EQ(maxY, 3);
    // The planks are in map row 1, which spans y 2 to 3. Their shape covers the top 9 of 24
    // pixels, so the underside is at 3 - 0.375 = 2.625.
    EXPECT_NEAR(minY, 3 - 9.0f / 24, 1e-3);

    eng::SceneObject* ground = child(root, "Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->layer(), eng::Layers::byName("Ground"));
    // The platform hangs below its layer's object, named after the layer with a number, because it
    // needs a tag and an object layer different from those of the solid ground.
    eng::SceneObject* plank = child(root, "Ground/Ground 1");
    ASSERT_NE(plank, nullptr);
    EXPECT_EQ(plank->tag(), "Through");
    EXPECT_EQ(plank->layer(), eng::Layers::byName("Platform"));
    // The collider type is looked up by name, so the test also compiles and passes in a build that
    // does not register it; the check is then skipped.
    if (const eng::TypeInfo* chain = eng::TypeRegistry::find("ChainCollider")) {
        EXPECT_NE(ground->getComponent(*chain), nullptr);
    }

    auto* tiles = ground->getComponent<eng::TileLayer>();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->width(), 6);
    // TileLayer counts rows from the bottom while the map counts from the top: map row 2 of 4
    // becomes 4 - 1 - 2 = 1. This is the mirrored slope at column 3.
    eng::TileLayer::Cell flipped = tiles->cell(3, 1);
    ASSERT_GE(flipped.frame, 0);
    EXPECT_EQ(tiles->frames()[size_t(flipped.frame)], "art/tiles#ground/slope45");
    EXPECT_TRUE(flipped.flipX);
    // An empty cell has frame -1, so a frame must be checked before it is used as an index into
    // frames().
    EXPECT_EQ(tiles->cell(0, 1).frame, -1);
    auto* decor = child(root, "Decor")->getComponent<eng::TileLayer>();
    ASSERT_NE(decor, nullptr);
    EXPECT_EQ(decor->frames()[size_t(decor->cell(0, 3).frame)], "art/tiles#ground/grass") << "row 0 of the map is the top";
    EXPECT_GT(decor->order, tiles->order) << "later layers draw over earlier ones";
}

TEST_F(TiledLevelBuildTest, ObjectsBecomeTemplateInstancesWithTheirProperties) {
    eng::TiledMap map = parsed(levelMap());
    eng::Scene scene("build");
    eng::SceneObject& root = scene.createObject("Map");
    eng::LevelBuildResult r = eng::LevelMapBuilder(map, engine.templates()).build(root);

    eng::SceneObject* thing = child(root, "Objects/Thing 1");
    ASSERT_NE(thing, nullptr);
    // With 24 pixels a unit and a map 4 units high, pixel (36, 48) becomes x = 36 / 24 = 1.5 and y
    // = 4 - 48 / 24 = 2.
    EXPECT_EQ(thing->transform().localPosition(), eng::Vec3(1.5f, 2, -2)) << "pixels to units, y up, the template's z kept";
    EXPECT_EQ(thing->tag(), "Special");
    auto* c = thing->getComponent<Configured>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count, 9);
    EXPECT_EQ(c->label, "from map");
    EXPECT_EQ(c->offset, eng::Vec2(1, 2));
    EXPECT_FLOAT_EQ(c->tint.r, 1);
    // In "#80ff0000" the first pair is alpha, 0x80 = 128, and the next is red, 0xff. Reading it as
    // RGBA would give red 128 / 255 and alpha 0.
    EXPECT_NEAR(c->tint.a, 128 / 255.0f, 1e-6) << "Tiled's #AARRGGBB";
    EXPECT_EQ(c->mood, Mood::Angry);
    eng::SceneObject* spawn = child(root, "Objects/PlayerSpawn");
    ASSERT_NE(spawn, nullptr);
    // The target, id 5, stands later in the object list than Thing 1, so this also covers a
    // reference to an object that comes after the one holding it.
    EXPECT_EQ(c->target.get(), spawn) << "object properties point at the object made for that id";
    ASSERT_TRUE(c->prefab);
    EXPECT_TRUE(c->prefab->isTemplate());

    eng::SceneObject* mover = child(root, "Objects/Mover");
    ASSERT_NE(mover, nullptr);
    // Tiled places a tile object by its bottom-left corner, here (24, 72). Half the width is added
    // to reach the centre: x = (24 + 12) / 24 = 1.5, and y = 4 - 72 / 24 = 1.
    EXPECT_EQ(mover->transform().localPosition(), eng::Vec3(1.5f, 1, 0)) << "a tile object stands on its bottom centre";
    EXPECT_EQ(mover->transform().localScale().x, -1) << "flipped tile objects face left";
    auto* path = mover->getComponent<PathTaker>();
    ASSERT_NE(path, nullptr);
    EXPECT_FLOAT_EQ(path->speed, 2.5f);
    ASSERT_EQ(path->localWaypoints.size(), 3u);
    // The polyline starts at pixel (36, 72), which is the Mover's own position (1.5, 1), so the
    // first point is zero. The last offset, (48, -24) pixels, becomes (2, 1) because y turns over.
    // The Mover's x scale of -1 does not mirror the points: their x stays positive.
    EXPECT_EQ(path->localWaypoints[0], eng::Vec3(0, 0, 0)) << "waypoints are relative to the platform";
    EXPECT_EQ(path->localWaypoints[1], eng::Vec3(2, 0, 0));
    EXPECT_EQ(path->localWaypoints[2], eng::Vec3(2, 1, 0));

    eng::SceneObject* hidden = child(root, "Objects/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf()) << "an object hidden in the editor starts inactive";
    // Thing 1, Mover, Typo and Hidden. Ghost has no template, and the zone, the path and the two
    // named markers are not made from one.
    EXPECT_EQ(r.templateInstances, 4);
}

TEST_F(TiledLevelBuildTest, ZonesCameraBoundsAndSpawnPoint) {
    eng::TiledMap map = parsed(levelMap());
    eng::Scene scene("build");
    eng::SceneObject& root = scene.createObject("Map");
    eng::LevelBuildResult r = eng::LevelMapBuilder(map, engine.templates()).build(root);

    eng::SceneObject* pit = child(root, "Objects/Pit");
    ASSERT_NE(pit, nullptr);
    EXPECT_EQ(pit->tag(), "KillZone");
    EXPECT_EQ(pit->layer(), eng::Layers::byName("Trigger"));
    // The rectangle's centre is pixel (96 + 24, 72 + 12) = (120, 84), which gives x = 5 and y = 4
    // - 3.5 = 0.5.
    EXPECT_EQ(pit->transform().localPosition(), eng::Vec3(5, 0.5f, 0)) << "a zone sits at its rectangle's centre";
    EXPECT_EQ(r.zones, 1);
    if (const eng::TypeInfo* box = eng::TypeRegistry::find("BoxCollider")) {
        eng::Component* b = pit->getComponent(*box);
        ASSERT_NE(b, nullptr);
        // The collider's fields are read as JSON through the type registry, so no collider header
        // is needed. The size is in units: 48 x 24 pixels become 2 x 1.
        EXPECT_EQ(box->field("isTrigger")->write(b), true);
        EXPECT_EQ(box->field("size")->write(b), Json::array({2.0, 1.0}));
    }
    ASSERT_TRUE(r.cameraBounds);
    // The rectangle covers pixel rows 24 to 96. Its lower edge is y = 4 - 96 / 24 = 0 and its
    // upper edge 4 - 24 / 24 = 3, so the pixel top becomes the maximum.
    EXPECT_EQ(r.cameraBounds->min, eng::Vec2(0, 0));
    EXPECT_EQ(r.cameraBounds->max, eng::Vec2(6, 3));
    ASSERT_TRUE(r.playerSpawn);
    EXPECT_EQ(*r.playerSpawn, eng::Vec2(0.5f, 1));
    EXPECT_EQ(r.mapBounds.max, eng::Vec2(6, 4));
}

TEST_F(TiledLevelBuildTest, FaultyObjectsAreReportedByNameAndLeftOut) {
    eng::TiledMap map = parsed(levelMap());
    eng::Scene scene("build");
    eng::SceneObject& root = scene.createObject("Map");
    eng::LevelBuildResult r = eng::LevelMapBuilder(map, engine.templates()).build(root);

    // The number after "object" is the zero-based place in the layer's list and differs from the
    // Tiled id: Ghost is object 6 with id 7. The first entry checks the full prefix, the others
    // only the part from the object on.
    const char* expected[] = {
        "levels/test.tmj: layer 'Objects': object 6 'Ghost' (id 7) at (0, 0) px: unknown template 'NoSuchTemplate' (there is no templates/NoSuchTemplate.json)",
        "object 7 'Typo' (id 8) at (0, 0) px: property 'cuont': no component of template 'Thing' has a field 'cuont'",
        "object 7 'Typo' (id 8) at (0, 0) px: property 'count': field 'count': expected an integer",
        "object 7 'Typo' (id 8) at (0, 0) px: property 'Recorder.logUpdates': template 'Thing' has no component Recorder",
    };
    for (const char* e : expected) EXPECT_TRUE(hasError(r, e)) << e << "\n got: " << ::testing::PrintToString(r.errors);
    // The equal count rules out further messages, so one fault is not reported twice and the
    // well-formed objects raise none.
    EXPECT_EQ(mapErrors(r).size(), std::size(expected)) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(child(root, "Objects/Ghost"), nullptr);
    EXPECT_NE(child(root, "Objects/Typo"), nullptr) << "the instance stays, with the fields that could be read";
}

TEST_F(TiledLevelBuildTest, LayerAndZonePropertyFaultsAreReported) {
    // One row per fault: edit changes a single spot in a fresh copy of the map, and says is a part
    // of the message it must cause. In layers[2], object 0 is Thing 1, 3 is Pit, 4 is PlayerSpawn,
    // 5 is CameraBounds and 6 is Ghost.
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        const char* says;
    } cases[] = {
        {"bad collision", [](Json& j) { j["layers"][0]["properties"] = Json::parse(R"([{"name":"collision","type":"string","value":"soft"}])"); },
         "layer 'Ground': property 'collision' is 'soft'"},
        {"unknown layer name", [](Json& j) { j["layers"][0]["properties"] = Json::parse(R"([{"name":"layer","type":"string","value":"Lava"}])"); },
         "layer 'Ground': there is no object layer named 'Lava'"},
        {"zone field", [](Json& j) { j["layers"][2]["objects"][3]["properties"].push_back(Json::parse(R"({"name":"speed","type":"int","value":1})")); },
         "object 3 'Pit' (id 4) at (96, 72) px: property 'speed': a zone takes only tag, layer and active"},
        {"point zone", [](Json& j) { j["layers"][2]["objects"][3]["point"] = true; }, "'Pit' (id 4) at (96, 72) px: a zone must be"},
        {"rotated bounds", [](Json& j) { j["layers"][2]["objects"][5]["rotation"] = 10; }, "'CameraBounds' (id 6) at (0, 24) px: CameraBounds must be"},
        {"object ref to nothing", [](Json& j) { j["layers"][2]["objects"][0]["properties"][5]["value"] = 77; }, "property 'target': there is no object with id 77"},
        {"bad colour", [](Json& j) { j["layers"][2]["objects"][0]["properties"][3]["value"] = "red"; }, "property 'tint': 'red' is not a colour"},
        {"file outside", [](Json& j) { j["layers"][2]["objects"][0]["properties"][6]["value"] = "../../x.json"; }, "property 'prefab': the file is outside the asset folder"},
        {"marker field", [](Json& j) { j["layers"][2]["objects"][4]["properties"] = Json::parse(R"([{"name":"speed","type":"int","value":1}])"); },
         "'PlayerSpawn' (id 5) at (12, 72) px: property 'speed': a plain marker has no fields"},
        {"template escapes", [](Json& j) { j["layers"][2]["objects"][6]["class"] = "../../etc/x"; }, "unknown template '../../etc/x'"},
        {"no frame", [](Json& j) { j["tilesets"][0]["tiles"][0]["properties"].erase(0); }, "tileset 't' tile 0): the tile has no 'frame' property"},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps an earlier edit from causing or hiding a later message.
        Json j = levelMap();
        c.edit(j);
        eng::TiledMap map = parsed(j);
        eng::Scene scene("build");
        eng::SceneObject& root = scene.createObject("Map");
        eng::LevelBuildResult r = eng::LevelMapBuilder(map, engine.templates()).build(root);
        // Only the presence of the message is checked, because the faults already in the base map
        // are reported as well.
        EXPECT_TRUE(hasError(r, c.says)) << c.what << "\n got: " << ::testing::PrintToString(r.errors);
    }
}

TEST_F(TiledLevelBuildTest, LevelMapBuildsUnderItsObjectWhenTheSceneStarts) {
    // Here the map goes through a file, since the LevelMap component loads it by its path under
    // the asset root.
    dir.write("levels/test.tmj", levelMap().dump());
    // The Level object stands at x = 10, so world positions differ from map positions and a
    // missing conversion shows. "placeAtSpawn" names the hero by its id, not by its name.
    dir.write("scenes/level.json", R"({"objects": [{"name": "Level", "position": [10, 0],
        "components": [{"type": "LevelMap", "map": "levels/test.tmj", "placeAtSpawn": "hero"}]},
        {"id": "hero", "name": "Hero", "position": [-4, -4, -1]}]})");
    engine.scenes().setScene("Level", "scenes/level.json");
    // The recorder must exist before the load, because the map is built and its faults are logged
    // during it.
    LogRecorder log;
    ASSERT_TRUE(engine.scenes().load("Level"));
    eng::SceneObject* level = engine.activeScene().find("Level");
    ASSERT_NE(level, nullptr);
    auto* lm = level->getComponent<eng::LevelMap>();
    ASSERT_NE(lm, nullptr);
    EXPECT_TRUE(lm->loaded());
    EXPECT_NE(engine.activeScene().find("Thing 1"), nullptr);
    // The map position (1.5, 2) plus the Level object's (10, 0), with the template's z of -2.
    EXPECT_EQ(engine.activeScene().find("Thing 1")->transform().position(), eng::Vec3(11.5f, 2, -2));
    ASSERT_TRUE(lm->playerSpawn());
    // The component gives the spawn point in world space, 0.5 + 10, whereas the builder's own
    // result is relative to the map. The camera bounds below are shifted in the same way.
    EXPECT_EQ(*lm->playerSpawn(), eng::Vec2(10.5f, 1));
    EXPECT_EQ(engine.activeScene().find("Hero")->transform().position(), eng::Vec3(10.5f, 1, -1))
        << "the player is put on the spawn point, its z kept";
    EXPECT_EQ(lm->cameraBounds()->min, eng::Vec2(10, 0));
    EXPECT_TRUE(log.contains("unknown template 'NoSuchTemplate'")) << "map faults reach the log";
    // Runs the scene for two frames with the built objects in it, so their start and update code
    // is exercised too.
    frames(2);

    dir.write("levels/broken.tmj", "{");
    dir.write("scenes/broken.json", R"({"objects": [{"name": "Level", "components": [{"type": "LevelMap", "map": "levels/broken.tmj"}]}]})");
    engine.scenes().setScene("Broken", "scenes/broken.json");
    ASSERT_TRUE(engine.scenes().load("Broken")) << "a broken map leaves the scene running";
    // The failure shows in loaded() and in the log, not in the scene's load result, so code using
    // the map has to ask the component.
    EXPECT_FALSE(engine.activeScene().find("Level")->getComponent<eng::LevelMap>()->loaded());
    EXPECT_TRUE(log.contains("levels/broken.tmj: not valid JSON"));
}

} // namespace
} // namespace test

namespace test {
namespace {

// The committed first level reads without a fault of its own; what it still needs from the game
// are its object templates and the physics colliders.
TEST(Level1Map, LoadsAndBuildsWithEveryFeatureInPlace) {
    // A plain test without the fixture: the map is read from the asset root in effect, not from a
    // temporary folder.
    eng::Engine engine;
    eng::TiledMap map = eng::TiledLoader::load("levels/level1.tmj");
    EXPECT_GE(map.width, 120);
    EXPECT_LE(map.width, 200);
    eng::Scene scene("build");
    eng::SceneObject& root = scene.createObject("Map");
    eng::LevelBuildResult r = eng::LevelMapBuilder(map, engine.templates()).build(root);
    // Two kinds of message are accepted, since templates and colliders may be absent here; a
    // message of another kind fails the test and is printed.
    for (auto& e : r.errors)
        EXPECT_TRUE(e.find("unknown template") != std::string::npos || e.find("not part of this build") != std::string::npos)
            << e;
    ASSERT_TRUE(r.cameraBounds);
    ASSERT_TRUE(r.playerSpawn);
    EXPECT_EQ(r.zones, 2) << "two pits with kill zones";
    EXPECT_EQ(r.oneWayShapes.size(), 7u);
    ASSERT_FALSE(r.solidLoops.empty());
    int slopes45 = 0, slopes22 = 0;
    for (auto& loop : r.solidLoops)
        for (size_t i = 0; i < loop.size(); ++i) {
            // The modulo joins the last point to the first, so the closing edge of the loop is
            // examined too.
            eng::Vec2 d = loop[(i + 1) % loop.size()] - loop[i];
            // Level and upright edges are no slopes, and leaving them out also keeps d.x from
            // being zero in the division.
            if (d.x == 0 || d.y == 0) continue;
            // The absolute value counts rising and falling edges alike: (2, 1) and (2, -1) both
            // give 0.5, and (1, -1) gives 1.
            float slope = std::fabs(d.y / d.x);
            if (std::fabs(slope - 1) < 1e-3f) ++slopes45;
            if (std::fabs(slope - 0.5f) < 1e-3f) ++slopes22;
        }
    EXPECT_GE(slopes45, 3) << "45° up and down";
    EXPECT_GE(slopes22, 2) << "22.5° (2:1) up and down";
}

} // namespace
} // namespace test
