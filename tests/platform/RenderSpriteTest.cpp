// Headless screenshots of small scenes, checked pixel by pixel: placement for a camera position,
// mirroring, draw order, tint, the flash material, tiling and scrolling, culling.
#include "PresentationFixture.h"

#include "platform/render/Material.h"
#include "platform/render/SortingLayers.h"

using namespace eng;

namespace test {
namespace {

const Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// A 4x4 sprite at 4 pixels per unit is one world unit: 72 screen pixels with orthographic size 5.
std::shared_ptr<const Sprite> redSquare() { return paintSprite({"rrrr", "rrrr", "rrrr", "rrrr"}, 4); }

struct PlacementCase {
    Vec2 cameraAt;
    Vec3 spriteAt;
    float size;     // orthographic size
    // With 360 / size pixels to a unit (72 for size 5), cx is 640 + (sprite x - camera x) * 72 and
    // cy is 360 - (sprite y - camera y) * 72; the minus is there because screen rows count
    // downwards.
    int cx, cy;     // expected screen centre of the sprite
    int half;       // expected half width in pixels
};

class SpritePlacement : public RenderTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SpritePlacement, LandsOnThePixelsTheCameraMapsItTo) {
    const PlacementCase& c = GetParam();
    camera(c.cameraAt, c.size);
    sprite("s", redSquare(), c.spriteAt);
    frame();
    EXPECT_EQ(pixel(c.cx, c.cy), kRed);
    EXPECT_EQ(pixel(c.cx - c.half, c.cy - c.half), kRed) << "top-left corner";
    // The covered range is half open: with cx 640 and half 36 the columns are 604 to 675, so the
    // last red pixel needs the -1 and column 676 is already black.
    EXPECT_EQ(pixel(c.cx + c.half - 1, c.cy + c.half - 1), kRed) << "bottom-right corner";
    EXPECT_EQ(pixel(c.cx - c.half - 1, c.cy), kBlack) << "left of it";
    EXPECT_EQ(pixel(c.cx + c.half, c.cy), kBlack) << "right of it";
    EXPECT_EQ(pixel(c.cx, c.cy - c.half - 1), kBlack) << "above it";
    EXPECT_EQ(pixel(c.cx, c.cy + c.half), kBlack) << "below it";
}

// The third case moves camera and sprite together, so the square stays centred. The fourth
// separates them: (1 - 3) * 72 = -144 across, (0 + 2) * 72 = 144 up. The last halves the size,
// which doubles distance and square alike: -3 * 144 = -432, half 72.
INSTANTIATE_TEST_SUITE_P(Cameras, SpritePlacement,
                         ::testing::Values(PlacementCase{{0, 0}, {0, 0, 0}, 5, 640, 360, 36},
                                           PlacementCase{{0, 0}, {2, 1, 0}, 5, 640 + 144, 360 - 72, 36},
                                           PlacementCase{{3, -2}, {3, -2, 0}, 5, 640, 360, 36},
                                           PlacementCase{{3, -2}, {1, 0, 0}, 5, 640 - 144, 360 - 144, 36},
                                           PlacementCase{{0, 0}, {-3, -1, 0}, 2.5f, 640 - 432, 360 + 144, 72}));

TEST_F(RenderTest, PivotPlacesTheSpriteAroundTheObjectPosition) {
    camera();
    // Pivot at the bottom centre: the sprite stands on the object's position.
    sprite("feet", paintSprite({"rrrr", "rrrr", "rrrr", "rrrr"}, 4, {0.5f, 1}), {0, 0, 0});
    frame();
    // The square covers rows 288 to 359, entirely above the object's row 360. Pivot y therefore
    // runs down the image, with 1 at its bottom edge.
    EXPECT_EQ(pixel(640, 359), kRed);
    EXPECT_EQ(pixel(640, 360 - 72), kRed);
    EXPECT_EQ(pixel(640, 361), kBlack);
    EXPECT_EQ(pixel(640, 360 - 73), kBlack);
}

struct FlipCase {
    float scaleX, scaleY;
    bool flipX, flipY;
    Rgba left, top;
};

class SpriteFlip : public RenderTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(SpriteFlip, MirrorsByNegativeScaleOrFlag) {
    const FlipCase& c = GetParam();
    camera();
    // Left half red, right half blue; the top row green across.
    auto& r = sprite("s", paintSprite({"gggg", "rrbb", "rrbb", "rrbb"}, 4), {0, 0, 0});
    r.transform().setLocalScale({c.scaleX, c.scaleY, 1});
    r.setFlipX(c.flipX);
    r.setFlipY(c.flipY);
    frame();
    // A source pixel is 18 screen pixels and the square starts at (604, 324), so this probe reads
    // column 0 of source row 2. A vertical flip brings row 1 there, which has the same colours;
    // only horizontal mirroring changes the result.
    EXPECT_EQ(pixel(640 - 20, 360 + 10), c.left) << "left half";
    // Screen row 330 shows source row 0, or row 3 once flipped, whose left half is red instead of
    // green.
    EXPECT_EQ(pixel(640 - 20, 360 - 30), c.top) << "top row";
}

INSTANTIATE_TEST_SUITE_P(Mirroring, SpriteFlip,
                         ::testing::Values(FlipCase{1, 1, false, false, kRed, kGreen},
                                           FlipCase{-1, 1, false, false, kBlue, kGreen},
                                           FlipCase{1, 1, true, false, kBlue, kGreen},
                                           FlipCase{-1, 1, true, false, kRed, kGreen}, // both cancel
                                           FlipCase{1, -1, false, false, kRed, kRed},
                                           FlipCase{1, 1, false, true, kRed, kRed}));

TEST_F(RenderTest, NegativeScaleOfAParentMirrorsTheChild) {
    camera();
    auto& parent = object("parent");
    parent.transform().setLocalScale({-1, 1, 1});
    auto& r = sprite("child", paintSprite({"rrbb", "rrbb", "rrbb", "rrbb"}, 4), {0, 0, 0});
    // The child's own scale and flags stay untouched, so the renderer has to take the mirroring
    // from the combined transform.
    r.transform().setParent(&parent.transform(), false);
    frame();
    EXPECT_EQ(pixel(640 - 20, 360), kBlue);
    EXPECT_EQ(pixel(640 + 20, 360), kRed);
}

struct SortCase {
    const char* what;
    const char* layerA;
    int orderA;
    float zA;
    const char* layerB;
    int orderB;
    float zB;
    Rgba expected; // A is red (created first), B is blue
};

class SpriteSorting : public RenderTest, public ::testing::WithParamInterface<SortCase> {};

// Both squares cover the same pixels, so the centre shows the one drawn last. The red one is
// created first, which makes blue the answer when layer, order and depth all tie.
TEST_P(SpriteSorting, DrawsByLayerThenOrderThenDepthThenEnableOrder) {
    const SortCase& c = GetParam();
    camera();
    auto& a = sprite("a", redSquare(), {0, 0, c.zA});
    a.setSortingLayer(c.layerA);
    a.setSortingOrder(c.orderA);
    auto& b = sprite("b", paintSprite({"bbbb", "bbbb", "bbbb", "bbbb"}, 4), {0, 0, c.zB});
    b.setSortingLayer(c.layerB);
    b.setSortingOrder(c.orderB);
    frame();
    EXPECT_EQ(pixel(640, 360), c.expected) << c.what;
}

// The layer cases give the losing side the higher order, so Player at -5 must still cover Default
// at 100. Smaller z is nearer. The unknown layer wins by order 1 against 0, which works only if it
// isn't sorted below Default.
INSTANTIATE_TEST_SUITE_P(
    Order, SpriteSorting,
    ::testing::Values(SortCase{"same everything: later enabled on top", "Default", 0, 0, "Default", 0, 0, kBlue},
                      SortCase{"higher order on top", "Default", 1, 0, "Default", 0, 0, kRed},
                      SortCase{"layer beats order", "Player", -5, 0, "Default", 100, 0, kRed},
                      SortCase{"HidingZone covers Player", "Player", 50, 0, "HidingZone", 1, 0, kBlue},
                      SortCase{"Front covers Player", "Front", -10, 0, "Player", 10, 0, kRed},
                      SortCase{"nearer z on top at equal order", "Default", 0, -1, "Default", 0, 0, kRed},
                      SortCase{"unknown layer draws as Default", "NoSuchLayer", 1, 0, "Default", 0, 0, kRed}));

TEST(SortingLayerTable, HoldsTheNamedLayersInDrawOrder) {
    for (const char* n : {"Default", "Player", "HidingZone", "Front", "Enemy", "Ground", "Platform"})
        EXPECT_GE(SortingLayers::rank(n), 0) << n;
    EXPECT_LT(SortingLayers::rank("Default"), SortingLayers::rank("Player"));
    EXPECT_LT(SortingLayers::rank("Player"), SortingLayers::rank("HidingZone"));
    EXPECT_LT(SortingLayers::rank("HidingZone"), SortingLayers::rank("Front"));
    EXPECT_EQ(SortingLayers::rank("nope"), -1);
}

struct TintCase {
    Color tint;
    Rgba expected;
};

class SpriteTint : public RenderTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(SpriteTint, MultipliesTheTextureAndBlendsByAlpha) {
    camera();
    auto& r = sprite("s", paintSprite({"wwww", "wwww", "wwww", "wwww"}, 4), {0, 0, 0});
    r.setColor(GetParam().tint);
    frame();
    Rgba got = pixel(640, 360), want = GetParam().expected;
    // The tolerance leaves room for rounding: half of 255 is 127.5 and may come out as 127 or 128.
    EXPECT_NEAR(got.r, want.r, 2);
    EXPECT_NEAR(got.g, want.g, 2);
    EXPECT_NEAR(got.b, want.b, 2);
}

// White over black gives 255 * tint * alpha in each channel: 0.2 gives 51, alpha 0.5 gives 128,
// and a factor of 2 stops at 255 instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Tints, SpriteTint,
                         ::testing::Values(TintCase{{1, 1, 1, 1}, kWhite}, TintCase{{1, 0, 0, 1}, kRed},
                                           TintCase{{0.2f, 0.2f, 0.2f, 1}, {51, 51, 51, 255}},
                                           TintCase{{1, 1, 1, 0.5f}, {128, 128, 128, 255}},
                                           TintCase{{2, 0.5f, 3, 1}, {255, 128, 255, 255}}, // saturates
                                           TintCase{{1, 1, 1, 0}, kBlack}));

TEST_F(RenderTest, FlashMaterialDrawsEveryVisiblePixelWhiteAndKeepsTransparency) {
    camera();
    auto& r = sprite("s", paintSprite({"rb..", "rb..", "gk..", "gk.."}, 4), {0, 0, 0});
    r.setMaterial("White");
    frame();
    save("flash");
    EXPECT_EQ(pixel(640 - 30, 360 - 30), kWhite) << "red became white";
    // Black is the telling case: multiplying by a tint could not lighten it, so the material has
    // to replace the colour and keep only the texture's transparency.
    EXPECT_EQ(pixel(640 - 10, 360 + 30), kWhite) << "black became white";
    EXPECT_EQ(pixel(640 + 20, 360), kBlack) << "transparent stays transparent";
    r.setMaterial(std::shared_ptr<Material>());
    frame();
    EXPECT_EQ(pixel(640 - 30, 360 - 30), kRed) << "own material restored";
}

TEST_F(RenderTest, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
    camera();
    auto& r = sprite("s", redSquare(), {0, 0, 0});
    r.setEnabled(false);
    frame();
    EXPECT_EQ(pixel(640, 360), kBlack);
    r.setEnabled(true);
    frame();
    EXPECT_EQ(pixel(640, 360), kRed);
    r.gameObject().setActive(false);
    frame();
    EXPECT_EQ(pixel(640, 360), kBlack);
}

TEST_F(RenderTest, RotationTurnsTheSpriteAboutItsPivot) {
    camera();
    // A bar 2 units wide and a quarter unit high, turned 90 degrees counter-clockwise, stands up.
    auto& r = sprite("bar", paintSprite({"rrrrrrrr", "rrrrrrrr"}, 4, {0.5f, 0.5f}), {0, 0, 0});
    // Lying, the bar covers 144 by 36 pixels around the centre; turned, 36 by 144. The probe 60
    // pixels up is inside only when it stands, the one 60 pixels right only when it lies.
    r.transform().setLocalRotation(90);
    frame();
    EXPECT_EQ(pixel(640, 360 - 60), kRed);
    EXPECT_EQ(pixel(640 + 60, 360), kBlack);
}

TEST_F(RenderTest, TiledSpriteRepeatsOverItsAreaAndScrollsByTextureOffset) {
    camera();
    // One tile: a unit wide, left half red, right half blue; the area is 4 x 1 units centred.
    auto& r = sprite("water", paintSprite({"rrbb", "rrbb", "rrbb", "rrbb"}, 4, {0.5f, 0.5f}), {0, 0, 0});
    r.setDrawMode(SpriteRenderer::DrawMode::Tiled);
    // Four units are 288 pixels, so the area runs from column 496 to 783 and holds four whole
    // tiles of 72 pixels, each 36 red and then 36 blue.
    r.setSize({4, 1});
    frame();
    save("tiled");
    for (int tile = 0; tile < 4; ++tile) {
        int x0 = 640 - 144 + tile * 72;
        EXPECT_EQ(pixel(x0 + 10, 360), kRed) << "tile " << tile;
        EXPECT_EQ(pixel(x0 + 50, 360), kBlue) << "tile " << tile;
    }
    EXPECT_EQ(pixel(640 - 144 - 2, 360), kBlack) << "nothing left of the area";
    EXPECT_EQ(pixel(640 + 144 + 1, 360), kBlack) << "nothing right of the area";
    // Half a tile of offset swaps the halves; 1.5 is the same as 0.5; -0.5 as well.
    for (float offset : {0.5f, 1.5f, -0.5f}) {
        // The offset is counted in tiles and only its fraction matters, wrapped into 0 to 1.
        // Starting half a tile in, the strip shows 36 blue pixels first, then whole red and blue
        // halves, and ends on red at column 783.
        r.setTextureOffset({offset, 0});
        frame();
        EXPECT_EQ(pixel(640 - 144 + 10, 360), kBlue) << offset;
        EXPECT_EQ(pixel(640 - 144 + 50, 360), kRed) << offset;
        EXPECT_EQ(pixel(640 + 144 - 2, 360), kRed) << offset << ": the last tile is cut after its red half";
    }
}

TEST_F(RenderTest, OffScreenRenderersAreCulledAndToldWhenTheyLeaveTheView) {
    camera();
    auto& seen = sprite("seen", redSquare(), {0, 0, 0});
    // The view is 1280 / 72, about 17.8 units wide, and ends near x = 8.9; these squares stand at
    // 100 to 247.
    for (int i = 0; i < 50; ++i) sprite("far" + std::to_string(i), redSquare(), {100.0f + float(i) * 3, 0, 0});
    frame();
    EXPECT_EQ(renderer->lastFrameStats().drawn, 1);
    EXPECT_EQ(renderer->lastFrameStats().culled, 50);
    EXPECT_TRUE(seen.isVisible());
    seen.transform().setPosition({-50, 0, 0});
    frame();
    EXPECT_FALSE(seen.isVisible());
    EXPECT_EQ(renderer->lastFrameStats().drawn, 0);
}

TEST_F(RenderTest, CamerasDrawInDepthOrderInTheirViewports) {
    auto& back = camera({0, 0}, 5, "back");
    back.depth = 0;
    auto& front = camera({100, 0}, 5, "front");
    front.depth = 1;
    front.clearFlags = Camera::Clear::SolidColor;
    front.backgroundColor = {0, 1, 0, 1};
    // Viewport values are fractions of the screen: this is the right half, columns 640 to 1279,
    // centred on 960. The height stays 720, so a unit is still 72 pixels.
    front.viewportX = 0.5f;
    front.viewportW = 0.5f;
    sprite("here", redSquare(), {0, 0, 0});
    sprite("there", paintSprite({"bbbb", "bbbb", "bbbb", "bbbb"}, 4), {100, 0, 0});
    frame();
    save("two-cameras");
    EXPECT_EQ(pixel(640 - 40, 360), kBlack) << "the back camera's left half";
    EXPECT_EQ(pixel(640 + 100, 100), kGreen) << "the front camera cleared its viewport";
    EXPECT_EQ(pixel(960, 360), kBlue) << "the front camera's view centred in its viewport";
}

TEST_F(RenderTest, MainCameraConvertsBetweenWorldAndScreen) {
    auto& c = camera({3, -2}, 5);
    c.gameObject().setTag("MainCamera");
    camera({0, 0}, 5, "other").depth = -1;
    frames(1);
    ASSERT_EQ(Camera::main(), &c);
    // The point is one unit right of the camera and one above it, 72 pixels each way, with screen
    // y counted from the top.
    Vec3 s = c.worldToScreenPoint({4, -1, 0});
    EXPECT_FLOAT_EQ(s.x, 640 + 72);
    EXPECT_FLOAT_EQ(s.y, 360 - 72);
    Vec3 w = c.screenToWorldPoint({s.x, s.y, 0});
    EXPECT_FLOAT_EQ(w.x, 4);
    EXPECT_FLOAT_EQ(w.y, -1);
    EXPECT_FLOAT_EQ(c.aspect(), 1280.0f / 720.0f);
}

// The width is 720 times the window's aspect, held between 960 (4:3) and 1680 (21:9). 2400 x 1080
// gives 1600; 4000 x 1000 would give 2880 and 1000 x 1000 only 720, so those two stop at the
// limits.
TEST(WindowSize, RendersSevenHundredTwentyLinesWithTheWidthFromTheAspectClamped) {
    WindowConfig config;
    EXPECT_EQ(Window::renderWidthFor(1920, 1080, config), 1280);
    EXPECT_EQ(Window::renderWidthFor(1024, 768, config), 960);
    EXPECT_EQ(Window::renderWidthFor(2400, 1080, config), 1600);
    EXPECT_EQ(Window::renderWidthFor(4000, 1000, config), 1680) << "wider than 21:9 is letterboxed";
    EXPECT_EQ(Window::renderWidthFor(1000, 1000, config), 960) << "narrower than 4:3 is letterboxed";
}

} // namespace
} // namespace test

namespace test {
namespace {

// At 24 pixels per unit and orthographic size 5 every source pixel is 3x3 screen pixels: the
// software renderer's enlarged-copy path with empty rows skipped, opaque rows copied and wide
// mixed rows cut into cells. The picture must be the same as the plain path's.
std::vector<std::string> blocksTexture() {
    // 128 x 4: row 0 empty; row 2 all green; rows 1 and 3 in four 32-column blocks:
    // red | empty | red and empty alternating | blue.
    std::string mixed;
    // The block starts at column 64, so even columns are red and odd ones empty; the probes at 64,
    // 65 and 90 rely on that.
    for (int x = 0; x < 32; ++x) mixed += x % 2 ? '.' : 'r';
    std::string blockRow = std::string(32, 'r') + std::string(32, '.') + mixed + std::string(32, 'b');
    return {std::string(128, '.'), blockRow, std::string(128, 'g'), blockRow};
}

struct CellCase {
    bool flip;
    float alpha;
};

class EnlargedCopy : public RenderTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(EnlargedCopy, DrawsEveryCellAsThePlainPathWould) {
    camera();
    // Pivot at the top-left: source pixel (x, y) covers screen [640 + 3x, 360 + 3y] when not mirrored.
    auto& r = sprite("s", paintSprite(blocksTexture(), 24, {0, 0}), {0, 0, 0});
    // Mirroring turns about the pivot, here the left edge, so the flipped sprite covers columns
    // 256 to 639 instead of 640 to 1023.
    r.setFlipX(GetParam().flip);
    r.setColor({1, 1, 1, GetParam().alpha});
    frame();
    // Reads the middle of a source pixel's 3x3 cell. Mirrored, column sx covers 640 - 3 * (sx + 1)
    // to 640 - 3 * sx - 1: column 0 is 637 to 639, read at 638.
    auto at = [&](int sx, int sy) {
        int x = GetParam().flip ? 640 - 3 * (sx + 1) + 1 : 640 + 3 * sx + 1;
        return pixel(x, 360 + 3 * sy + 1);
    };
    // Over the black background, blending comes down to colour times alpha: red at half alpha is
    // 128, and an empty pixel is black at either alpha.
    auto expect = [&](int sx, int sy, Rgba full) {
        float a = GetParam().alpha;
        Rgba want{int(std::lround(full.r * a)), int(std::lround(full.g * a)), int(std::lround(full.b * a)), 255};
        Rgba got = at(sx, sy);
        EXPECT_NEAR(got.r, want.r, 2) << sx << "," << sy;
        EXPECT_NEAR(got.g, want.g, 2) << sx << "," << sy;
        EXPECT_NEAR(got.b, want.b, 2) << sx << "," << sy;
    };
    for (int sx : {0, 40, 64, 65, 100, 127}) expect(sx, 0, kBlack);
    for (int sy : {1, 3}) {
        expect(5, sy, kRed);
        expect(40, sy, kBlack);
        expect(64, sy, kRed);
        expect(65, sy, kBlack);
        expect(90, sy, kRed);
        expect(100, sy, kBlue);
    }
    for (int sx : {0, 40, 65, 127}) expect(sx, 2, kGreen);
    // Screen row 363 lies in source row 1, whose end columns are red and blue, so a run drawn one
    // pixel too far would show; in the empty row 0 it would not.
    EXPECT_EQ(pixel(GetParam().flip ? 640 - 3 * 128 - 1 : 640 + 3 * 128, 363), kBlack) << "nothing past the sprite";
}

INSTANTIATE_TEST_SUITE_P(Cells, EnlargedCopy,
                         ::testing::Values(CellCase{false, 1}, CellCase{true, 1}, CellCase{false, 0.5f}, CellCase{true, 0.5f}));

TEST_F(RenderTest, EnlargedCopyKeepsTheFlashAndTheTiledScroll) {
    camera();
    auto& flash = sprite("flash", paintSprite(blocksTexture(), 24, {0, 0}), {0, 0, 0});
    flash.setMaterial("White");
    // A tiled strip of one-unit tiles (24 px: left half red, right half blue), scrolled by a quarter.
    std::string row = std::string(12, 'r') + std::string(12, 'b');
    // The strip covers columns 64 to 351 and rows 504 to 575, clear of the flash sprite, which
    // starts at column 640.
    auto& strip = sprite("strip", paintSprite(std::vector<std::string>(24, row), 24, {0, 0}), {-8, -2, 0});
    strip.setDrawMode(SpriteRenderer::DrawMode::Tiled);
    strip.setSize({4, 1});
    strip.setTextureOffset({0.25f, 0});
    frame();
    save("enlarged");
    EXPECT_EQ(pixel(640 + 1, 360 + 4), kWhite) << "flashed red";
    EXPECT_EQ(pixel(640 + 3 * 40, 360 + 4), kBlack) << "transparent under the flash";
    EXPECT_EQ(pixel(640 + 3 * 100, 360 + 4), kWhite) << "flashed blue";
    // With a quarter tile of offset the strip starts a quarter into the tile: 6 red source
    // columns (18 px), then 12 blue (36 px).
    int left = 640 - 8 * 72, y = 360 + 2 * 72 + 30; // the pivot is the top-left corner
    EXPECT_EQ(pixel(left + 2, y), kRed);
    EXPECT_EQ(pixel(left + 16, y), kRed);
    // From the left edge, red runs 0 to 17, blue 18 to 53, then red again from 54. The probes at
    // 16, 20, 52 and 56 sit close enough to both changes to catch a scroll that is off by one
    // source column, 3 pixels.
    EXPECT_EQ(pixel(left + 20, y), kBlue);
    EXPECT_EQ(pixel(left + 52, y), kBlue);
    EXPECT_EQ(pixel(left + 56, y), kRed);
    EXPECT_EQ(pixel(left + 4 * 72 - 2, y), kRed) << "the last tile is cut a quarter in";
    EXPECT_EQ(pixel(left + 4 * 72 + 1, y), kBlack);
}

} // namespace
} // namespace test

namespace test {
namespace {

// The tile is plain red and the area is larger than the view of about 13 by 7.3 units, so another
// colour on the probed lines can only come from the joins between repeats.
TEST_F(RenderTest, TiledRepeatsLeaveNoSeamAtAnyZoom) {
    // About 98.6 pixels a unit: repeat edges fall between pixels.
    camera({0.37f, 0.21f}, 3.65f);
    auto& r = sprite("wall", paintSprite({"rrrr", "rrrr", "rrrr", "rrrr"}, 4), {0, 0, 0});
    r.setDrawMode(SpriteRenderer::DrawMode::Tiled);
    r.setSize({20, 12});
    r.setTextureOffset({0.3f, 0.1f});
    frame();
    // Away from the screen's edges, where the cut to what the camera sees rounds to source pixels.
    for (int x = 32; x < 1248; ++x) ASSERT_EQ(pixel(x, 360), (Rgba{255, 0, 0, 255})) << "a seam at column " << x;
    // ASSERT stops at the first seam, where EXPECT would report every bad pixel along the line.
    for (int y = 32; y < 688; ++y) ASSERT_EQ(pixel(640, y), (Rgba{255, 0, 0, 255})) << "a seam at row " << y;
}

} // namespace
} // namespace test
