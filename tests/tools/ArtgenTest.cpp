/*
 * Checks the sprite tool from text source to finished sheet: parsing, packing rectangles, and
 * building the atlas image with its JSON table. parse() turns source text held in memory into an
 * ArtSprite, often with a shared header in front. The atlas tests pass that sprite to add() and
 * call build() before they read the image or table or write them out. Faults in a source are
 * expected as a SourceError that carries the file and line.
 */
#include "artgen/ArtParser.h"
#include "artgen/AtlasBuilder.h"
#include "artgen/ShelfPacker.h"
#include "common/SourceError.h"
#include "common/TextSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using artgen::ArtParser;
using toolsrc::SourceError;
using toolsrc::TextSource;

namespace {

const char* kHeader =
    "color . none\n"
    "color k #000000\n"
    "color y #ffcc00\n"
    "size 3 2\n";

// The parser is given a folder that does not exist, so the sources must be complete in themselves.
artgen::ArtSprite parse(const std::string& text, const std::string& sprite = "thing") {
    return ArtParser("/nonexistent").parse(TextSource::fromString("thing.art", text), sprite);
}

}  // namespace

TEST(ArtParser, ReadsFramesAnimationsAndPivots) {
    auto s = parse(std::string(kHeader) +
                   "pivot 1 2\n"
                   "frame still\n"
                   "kyk\n"
                   "y.y\n"
                   "anim spin 10 once\n"
                   "frame\n"
                   "kkk\n"
                   "yyy\n"
                   "frame ms=250 flipx=spin/0\n"
                   "end\n");
    ASSERT_EQ(s.frames.size(), 3u);
    EXPECT_EQ(s.frames[0].name, "thing/still");
    EXPECT_EQ(s.frames[1].name, "thing/spin/0");
    EXPECT_EQ(s.frames[2].name, "thing/spin/1");
    EXPECT_EQ(s.frames[0].image.at(1, 0), (artgen::Rgba{255, 204, 0, 255}));
    EXPECT_EQ(s.frames[0].image.at(1, 1).a, 0);
    EXPECT_DOUBLE_EQ(s.frames[0].pivotX, 1.0);
    EXPECT_DOUBLE_EQ(s.frames[0].pivotY, 2.0);
    // The frame's own ms=250 wins over the 100 ms that the animation's rate of 10 frames per
    // second would give.
    EXPECT_EQ(s.frames[2].durationMs, 250);
    ASSERT_EQ(s.animations.size(), 1u);
    EXPECT_EQ(s.animations[0].name, "thing/spin");
    EXPECT_FALSE(s.animations[0].loop);
    // These are indices into s.frames, where the frame "still" takes 0. The flipped frame counts
    // as a full frame although it has no pixel rows of its own.
    EXPECT_EQ(s.animations[0].frames, (std::vector<std::size_t>{1, 2}));
}

// The rectangle starts at x = 3 and is 2 wide, so it covers columns 3 and 4; in a frame 4 wide,
// column 4 becomes column 0.
TEST(ArtParser, DrawBlockWrapsAcrossTheFrame) {
    auto s = parse("color . none\ncolor y #ffcc00\nsize 4 1\nframe band wrap\ndraw\n  rect y 3 0 2 1\nend\n");
    const auto& img = s.frames[0].image;
    EXPECT_EQ(img.at(3, 0).a, 255);
    EXPECT_EQ(img.at(0, 0).a, 255);  // wrapped round from x = 4
    EXPECT_EQ(img.at(1, 0).a, 0);
}

TEST(ArtParser, FaultsNameFileAndLine) {
    struct Case {
        std::string body;
        int line;
        const char* needle;
    };
    // Line numbers count the four header lines.
    const Case cases[] = {
        {"frame a\nkyk\n", 5, "has 1 rows, expected 2"},
        {"frame a\nkyk\nky\n", 7, "has 2 pixels, expected 3"},
        {"frame a\nkyk\nkzk\n", 7, "'z' is not in the palette"},
        {"frame a\nkyk\nkyk\nframe a\nkyk\nkyk\n", 8, "defined twice"},
        {"anim run 8\nframe\nkyk\nkyk\n", 5, "has no \"end\""},
        {"anim run 0\n", 5, "outside"},
        {"frame b flipx=nothing\n", 5, "not defined above"},
        {"wobble 3\n", 5, "unknown directive"},
        {"color q #12345\n", 5, "bad colour"},
        {"palette ../../etc\n", 5, "palette name"},
        {"frame a\ndraw\n  rect y 0 0 x 1\nend\n", 7, "expected a whole number"},
        {"frame a\ndraw\n  fill y\n", 6, "no \"end\""},
        {"", 4, "no frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        try {
            parse(std::string(kHeader) + c.body);
            // Reached only if parse() did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.file(), "thing.art");
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
            // Searching backwards from position 0 can only match at the start, so this checks that
            // the message begins with, for example, "thing.art:7: ".
            EXPECT_EQ(std::string(e.what()).rfind("thing.art:" + std::to_string(c.line) + ": ", 0), 0u) << e.what();
        }
    }
}

TEST(ShelfPacker, PlacesRectanglesWithoutOverlapInsideTheAtlas) {
    // The fixed seed yields the same 200 sizes, each side 1 to 60, on every run, so a failure can
    // be repeated.
    std::mt19937 rng(42);
    std::vector<artgen::ShelfPacker::Size> sizes;
    for (int i = 0; i < 200; ++i) sizes.push_back({1 + static_cast<int>(rng() % 60), 1 + static_cast<int>(rng() % 60)});
    const int border = 1;
    auto r = artgen::ShelfPacker::pack(sizes, border, 4096);
    ASSERT_TRUE(r);
    // A placement is the corner of the rectangle itself, with its border lying outside it; the
    // bounds therefore subtract the border on one side and add it on the other.
    for (std::size_t a = 0; a < sizes.size(); ++a) {
        auto pa = r->placements[a];
        EXPECT_GE(pa.x - border, 0);
        EXPECT_GE(pa.y - border, 0);
        EXPECT_LE(pa.x + sizes[a].w + border, r->width);
        EXPECT_LE(pa.y + sizes[a].h + border, r->height);
        for (std::size_t b = a + 1; b < sizes.size(); ++b) {
            auto pb = r->placements[b];
            // The borders, too, belong to one rectangle only.
            bool apart = pa.x + sizes[a].w + border <= pb.x - border || pb.x + sizes[b].w + border <= pa.x - border ||
                         pa.y + sizes[a].h + border <= pb.y - border || pb.y + sizes[b].h + border <= pa.y - border;
            EXPECT_TRUE(apart) << a << " overlaps " << b;
        }
    }
    // A rectangle wider than the limit gives an empty result, not an exception: 100 plus two
    // borders is 102, over 64.
    EXPECT_FALSE(artgen::ShelfPacker::pack({{100, 10}}, border, 64));
}

TEST(AtlasBuilder, TableMatchesPixelsAndBordersRepeatTheEdge) {
    auto s = parse(std::string(kHeader) + "anim a 4 loop\nframe\nkyk\nyky\nframe\nyyy\nkkk\nend\n");
    artgen::AtlasBuilder atlas("sheet", 24);
    atlas.add(s);
    atlas.build();
    const auto& t = atlas.table();
    EXPECT_EQ(t["meta"]["image"], "sheet.png");
    EXPECT_EQ(t["meta"]["pixelsPerUnit"], 24);
    EXPECT_EQ(t["meta"]["size"]["w"], atlas.image().width());
    const auto& anim = t["meta"]["animations"]["thing/a"];
    EXPECT_EQ(anim["frames"], (nlohmann::json{"thing/a/0", "thing/a/1"}));
    // Four frames per second make 1000 / 4 = 250 ms each.
    EXPECT_EQ(anim["durations"], (nlohmann::json{250, 250}));
    const auto& f = t["frames"]["thing/a/0"];
    EXPECT_EQ(f["rotated"], false);
    // The source has no pivot line, so these are the defaults, given as fractions of the frame
    // size and not in pixels.
    EXPECT_DOUBLE_EQ(f["pivot"]["x"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(f["pivot"]["y"].get<double>(), 1.0);
    int x = f["frame"]["x"], y = f["frame"]["y"];
    const auto& img = atlas.image();
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(img.at(x + i, y + j), s.frames[0].image.at(i, j));
    EXPECT_EQ(img.at(x - 1, y), s.frames[0].image.at(0, 0));
    // The frame is 3 by 2, so this pixel lies diagonally outside its last corner and must repeat
    // the corner pixel (2, 1).
    EXPECT_EQ(img.at(x + 3, y + 2), s.frames[0].image.at(2, 1));

    // Uses a second, unbuilt builder, so the exception can only come from adding the same sprite
    // twice.
    artgen::AtlasBuilder again("sheet", 24);
    again.add(s);
    EXPECT_THROW(again.add(s), SourceError);
}

TEST(AtlasBuilder, WritesALoadablePng) {
    auto dir = std::filesystem::temp_directory_path() / "artgen_test";
    std::filesystem::create_directories(dir);
    artgen::AtlasBuilder atlas("sheet", 24);
    atlas.add(parse(std::string(kHeader) + "frame\nkyk\nyky\n"));
    atlas.build();
    atlas.writePng((dir / "sheet.png").string());
    atlas.writeJson((dir / "sheet.json").string());
    std::ifstream png(dir / "sheet.png", std::ios::binary);
    char sig[8] = {};
    png.read(sig, 8);
    // The first byte of a PNG signature is not a letter; the next three spell the name.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    auto table = nlohmann::json::parse(std::ifstream(dir / "sheet.json"));
    // A frame without a name, outside any animation, is listed under the sprite's own name.
    EXPECT_TRUE(table["frames"].contains("thing"));
    std::filesystem::remove_all(dir);
}
