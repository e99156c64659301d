// Tile layers on screen: each cell's sprite on its cell, the editor's three flips, opacity, parallax,
// position and scale of the layer object, and only the cells in view drawn. The map builder puts
// the renderer on every drawn layer.
#include "PresentationFixture.h"

#include "platform/assets/AssetPaths.h"
#include "platform/render/Atlas.h"
#include "platform/scene/Scene.h"
#include "platform/tiled/LevelMapBuilder.h"
#include "platform/tiled/TileLayer.h"
#include "platform/tiled/TileLayerRenderer.h"
#include "platform/tiled/TiledLoader.h"

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace eng;

namespace test {
namespace {

const Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// An atlas "tt" on disk: "quad" is a 4x4 tile (one unit at 4 pixels per unit) with a red top-left,
// green top-right, blue bottom-left and white bottom-right quarter, its pivot at the bottom-left as
// tile art has it.
class TileLayerRenderTest : public RenderTest {
protected:
    std::string dir = (std::filesystem::temp_directory_path() / ("tile-render-" + std::to_string(getpid()))).string();
    std::string oldRoot = AssetPaths::root(), oldGen = AssetPaths::generatedRoot();

    TileLayerRenderTest() {
        std::filesystem::create_directories(dir);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
        auto fill = [&](int x, int y, Uint8 r, Uint8 g, Uint8 b) {
            SDL_Rect q{x, y, 2, 2};
            SDL_FillRect(s, &q, SDL_MapRGBA(s->format, r, g, b, 255));
        };
        fill(0, 0, 255, 0, 0);
        fill(2, 0, 0, 255, 0);
        fill(0, 2, 0, 0, 255);
        fill(2, 2, 255, 255, 255);
        IMG_SavePNG(s, (dir + "/tt.png").c_str());
        SDL_FreeSurface(s);
        std::ofstream(dir + "/tt.json") << R"({"frames": {"quad": {"frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "pivot": {"x": 0, "y": 1}}},
                                               "meta": {"image": "tt.png", "pixelsPerUnit": 4}})";
        AssetPaths::setRoot(dir);
        AssetPaths::setGeneratedRoot(dir + "/none");
        Atlas::clearCache();
    }
    ~TileLayerRenderTest() override {
        Atlas::clearCache();
        AssetPaths::setRoot(oldRoot);
        AssetPaths::setGeneratedRoot(oldGen);
        std::filesystem::remove_all(dir);
    }

    // A layer object at `at` with the given cells (frame 0 = "tt#quad"; flags from TileLayer).
    TileLayer& layer(int w, int h, std::vector<int> cells, Vec3 at = {}) {
        auto& o = object("tiles");
        o.transform().setPosition(at);
        auto& tl = o.addComponent<TileLayer>();
        tl.setGrid(w, h, {"tt#quad"}, std::move(cells));
        o.addComponent<TileLayerRenderer>();
        return tl;
    }

    // The four quarters of the unit cell whose bottom-left is at screen (x, y): 72 pixels a unit.
    void expectQuarters(int x, int y, Rgba tl, Rgba tr, Rgba bl, Rgba br, const std::string& what) {
        EXPECT_EQ(pixel(x + 18, y - 54), tl) << what << ": top-left";
        EXPECT_EQ(pixel(x + 54, y - 54), tr) << what << ": top-right";
        EXPECT_EQ(pixel(x + 18, y - 18), bl) << what << ": bottom-left";
        EXPECT_EQ(pixel(x + 54, y - 18), br) << what << ": bottom-right";
    }
};

struct FlipCase {
    const char* what;
    int flags;
    Rgba tl, tr, bl, br;
};

TEST_F(TileLayerRenderTest, DrawsEachCellOnItsSquareWithTheEditorsFlips) {
    const FlipCase cases[] = {
        {"plain", 0, kRed, kGreen, kBlue, kWhite},
        {"horizontal", TileLayer::kFlipX, kGreen, kRed, kWhite, kBlue},
        {"vertical", TileLayer::kFlipY, kBlue, kWhite, kRed, kGreen},
        {"both", TileLayer::kFlipX | TileLayer::kFlipY, kWhite, kBlue, kGreen, kRed},
        // The diagonal swaps x and y; further flips mirror the swapped image.
        {"diagonal", TileLayer::kFlipDiagonal, kRed, kBlue, kGreen, kWhite},
        {"diagonal + horizontal (turned clockwise)", TileLayer::kFlipDiagonal | TileLayer::kFlipX, kBlue, kRed, kWhite, kGreen},
        {"diagonal + vertical (turned anticlockwise)", TileLayer::kFlipDiagonal | TileLayer::kFlipY, kGreen, kWhite, kRed, kBlue},
    };
    camera();
    // Cell (1, 0) carries the case; cell (0, 1) is always plain, to see the grid itself.
    TileLayer& tl = layer(2, 2, {0, 1, 1, 0});
    for (const FlipCase& c : cases) {
        tl.setGrid(2, 2, {"tt#quad"}, {0, 1 | c.flags, 1, 0});
        frame();
        expectQuarters(640 + 72, 360, c.tl, c.tr, c.bl, c.br, c.what);
        expectQuarters(640, 360 - 72, kRed, kGreen, kBlue, kWhite, std::string(c.what) + " (plain neighbour)");
        EXPECT_EQ(pixel(640 + 18, 360 - 18), kBlack) << c.what << ": the empty cell";
        EXPECT_EQ(pixel(640 + 72 + 18, 360 + 18), kBlack) << c.what << ": below the grid";
    }
}

TEST_F(TileLayerRenderTest, FollowsTheObjectsPositionAndScale) {
    camera();
    auto& tl = layer(1, 1, {1}, {-2, 1, 0});
    frame();
    expectQuarters(640 - 144, 360 - 72, kRed, kGreen, kBlue, kWhite, "moved");
    tl.gameObject().transform().setLocalScale({2, 2, 1});
    frame();
    // Twice as big: each quarter 72 pixels, the cell's bottom-left still on the object.
    EXPECT_EQ(pixel(640 - 144 + 36, 360 - 72 - 108), kRed);
    EXPECT_EQ(pixel(640 - 144 + 108, 360 - 72 - 36), kWhite);
    tl.gameObject().transform().setLocalScale({-1, 1, 1});
    frame();
    // Mirrored: the cell lies left of the object, its image reversed.
    expectQuarters(640 - 216, 360 - 72, kGreen, kRed, kWhite, kBlue, "mirrored layer");
}

TEST_F(TileLayerRenderTest, LeavesNoSeamBetweenCellsAtAnyZoom) {
    // 7.3 units high on 720 pixels: about 98.6 pixels a cell, never a whole number of them.
    camera({0.37f, 0.21f}, 3.65f);
    layer(16, 10, std::vector<int>(160, 1), {-8, -5, 0});
    frame();
    for (int x = 0; x < 1280; ++x)
        ASSERT_NE(pixel(x, 360), kBlack) << "a gap between two cells at column " << x;
    for (int y = 0; y < 720; ++y)
        ASSERT_NE(pixel(640, y), kBlack) << "a gap between two cells at row " << y;
}

TEST_F(TileLayerRenderTest, OpacityBlendsOverTheBackground) {
    camera();
    auto& tl = layer(1, 1, {1});
    tl.opacity = 0.5f;
    frame();
    Rgba p = pixel(640 + 54, 360 - 18); // white at half over black
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.g, 128, 2);
    tl.opacity = 0;
    frame();
    EXPECT_EQ(pixel(640 + 54, 360 - 18), kBlack);
}

TEST_F(TileLayerRenderTest, ParallaxLayersFollowTheCameraPartly) {
    auto& cam = camera();
    auto& tl = layer(1, 1, {1});
    tl.parallax = {0.5f, 1};
    frame();
    expectQuarters(640, 360, kRed, kGreen, kBlue, kWhite, "camera at the origin");
    cam.transform().setPosition({4, 0, -10});
    frame();
    // The camera moved 4 units right; a half-speed layer moved 2 with it, so it shows 2 units left.
    expectQuarters(640 - 144, 360, kRed, kGreen, kBlue, kWhite, "camera moved right");
    tl.parallax = {1, 1};
    frame();
    expectQuarters(640 - 288, 360, kRed, kGreen, kBlue, kWhite, "fixed to the world");
}

TEST_F(TileLayerRenderTest, DrawsOnlyTheCellsInView) {
    // 400 x 3 cells; the camera sees about 18 x 10 units around x = 200.
    std::vector<int> cells(400 * 3, 1);
    camera({200, 1}, 5);
    auto& tl = layer(400, 3, cells);
    frame();
    auto* r = tl.gameObject().getComponent<TileLayerRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_GE(r->lastCellsDrawn(), 18 * 3);
    EXPECT_LE(r->lastCellsDrawn(), 20 * 3);
    EXPECT_EQ(pixel(640 + 18, 360 - 18), kBlue) << "the cell at the camera's centre, bottom-left quarter";
    EXPECT_EQ(pixel(10, 360 - 54 - 72), kRed) << "a cell at the left edge";
}

TEST_F(TileLayerRenderTest, SortingLayerAndOrderComeFromTheLayer) {
    camera();
    auto& tl = layer(1, 1, {1});
    tl.order = 7;
    frame();
    auto* r = tl.gameObject().getComponent<TileLayerRenderer>();
    EXPECT_EQ(r->sortingOrder(), 7);
    // A sprite in front of it (order 8) covers it; behind it (order 6) is covered.
    auto& s = sprite("front", paintSprite({"gggg", "gggg", "gggg", "gggg"}, 4, {0, 1}), {0, 0, 0});
    s.setSortingOrder(8);
    frame();
    EXPECT_EQ(pixel(640 + 18, 360 - 54), kGreen);
    s.setSortingOrder(6);
    frame();
    EXPECT_EQ(pixel(640 + 18, 360 - 54), kRed);
}

TEST_F(TileLayerRenderTest, TheMapBuilderDrawsEveryTileLayer) {
    std::ofstream(dir + "/level.tmj") << R"({
      "type": "map", "orientation": "orthogonal", "infinite": false, "width": 2, "height": 1, "tilewidth": 24, "tileheight": 24,
      "tilesets": [{"firstgid": 1, "name": "t", "tilewidth": 24, "tileheight": 24, "tilecount": 1, "columns": 1,
                    "properties": [{"name": "atlas", "type": "string", "value": "tt"}],
                    "tiles": [{"id": 0, "properties": [{"name": "frame", "type": "string", "value": "quad"}]}]}],
      "layers": [{"type": "tilelayer", "id": 1, "name": "Ground", "width": 2, "height": 1, "x": 0, "y": 0, "data": [0, 2147483649],
                  "parallaxx": 1, "opacity": 1}]
    })";
    TiledMap map = TiledLoader::load("level.tmj");
    Scene staging("staging", Scene::Kind::Templates);
    SceneObject& root = staging.createObject("Map");
    LevelBuildResult r = LevelMapBuilder(map, engine.templates()).build(root);
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    staging.moveTo(root, engine.activeScene());
    engine.startTree(root);
    camera();
    frame();
    // The second cell, flipped horizontally by the editor.
    expectQuarters(640 + 72, 360, kGreen, kRed, kWhite, kBlue, "built from the map");
}

} // namespace
} // namespace test
