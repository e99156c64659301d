/*
 * Turns the text of an .art source into an ArtSprite in one pass over its lines. The main loop and
 * the two readers of frame bodies share the line index i, so a body is consumed before the next
 * directive is looked at. Palette, size and pivot are running state: a frame takes the values in
 * force at its own line and stores finished colours, so later changes leave it alone. Faults go
 * through fail, and the code after each such call relies on it not returning.
 */
#include "ArtParser.h"

#include "../common/SourceError.h"
#include "../common/TextSource.h"
#include "Canvas.h"

#include <filesystem>
#include <set>

namespace artgen {

using toolsrc::SourceError;
using toolsrc::TextSource;

namespace {

// Upper bound for each side of a frame, so one image holds at most 2048 * 2048 pixels.
constexpr int kMaxFrameSide = 2048;
// Bounds positions, extents and radii alike. Sums such as x + w in Canvas then stay within 16384
// either way, far from int overflow.
constexpr double kMaxCoord = 8192.0;

// Returns -1 for anything that is not a hex digit; parseColour tests for that before it combines
// digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Works whether char is signed or not: a byte above 127 is either negative and fails the first
// test, or too large and fails the second.
bool isPaletteChar(char c) { return c > ' ' && c < 127 && c != '#'; }

std::string quoted(char c) { return std::string("'") + c + "'"; }

}  // namespace

// Gives nullopt for malformed text and leaves the message to the caller, who knows the line.
// "none" becomes alpha 0, which Canvas::outline treats as empty.
std::optional<Rgba> ArtParser::parseColour(const std::string& text) {
    if (text == "none") return Rgba{0, 0, 0, 0};
    if (text.empty() || text[0] != '#') return std::nullopt;
    std::string hex = text.substr(1);
    // Every digit is checked before the length is, so the two helpers below never see -1.
    for (char c : hex)
        if (hexDigit(c) < 0) return std::nullopt;
    // Joins the digits at i and i + 1: in "#ff8000", byte(2) is 8 * 16 + 0 = 128. The size tests
    // below keep i + 1 in range.
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1])); };
    if (hex.size() == 3) {
        // Multiplying by 17 repeats the digit, so "#f80" means the same as "#ff8800": 15 gives 255
        // and 8 gives 136.
        auto nib = [&](std::size_t i) { return static_cast<std::uint8_t>(hexDigit(hex[i]) * 17); };
        return Rgba{nib(0), nib(1), nib(2), 255};
    }
    if (hex.size() == 6) return Rgba{byte(0), byte(2), byte(4), 255};
    if (hex.size() == 8) return Rgba{byte(0), byte(2), byte(4), byte(6)};
    return std::nullopt;
}

// Leaving out '/', '.' and '=' matters: '/' joins the parts of full names, '=' marks a frame
// option, and palette names become part of a file path.
bool ArtParser::isValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

// Merges a shared palette into the caller's. A bad or unknown name is reported at the line that
// asked for it, a fault inside the palette at the palette's own line. Only color lines are
// accepted, so one palette cannot pull in another.
void ArtParser::loadPalette(const TextSource& from, int line, const std::string& name, Palette& palette) const {
    // Must come before the path is built, because the name goes into it as it is.
    if (!isValidName(name)) from.fail(line, "palette name \"" + name + "\" must use a-z, 0-9, '_' or '-'");
    std::string path = (std::filesystem::path(paletteDir_) / (name + ".palette")).string();
    if (!std::filesystem::exists(path)) from.fail(line, "palette \"" + name + "\" not found (looked for " + path + ")");
    TextSource pal = TextSource::fromFile(path);
    for (const auto& l : pal.lines()) {
        if (TextSource::isBlankOrComment(l.text)) continue;
        auto w = TextSource::words(l.text);
        if (w.size() != 3 || w[0] != "color") pal.fail(l.number, "expected: color <char> <#rrggbb|#rrggbbaa|none>");
        if (w[1].size() != 1 || !isPaletteChar(w[1][0])) pal.fail(l.number, "palette key must be one printable character other than '#'");
        auto c = parseColour(w[2]);
        if (!c) pal.fail(l.number, "bad colour \"" + w[2] + "\"");
        // Assignment replaces an existing key, so the latest definition wins.
        palette[w[1][0]] = *c;
    }
}

ArtSprite ArtParser::parse(const TextSource& src, const std::string& spriteName) const {
    ArtSprite sprite;
    sprite.name = spriteName;
    sprite.file = src.name();
    if (!isValidName(spriteName)) src.fail(0, "sprite name \"" + spriteName + "\" must use a-z, 0-9, '_' or '-'");

    Palette palette;
    // Zero means that no size line has been read; the size directive accepts nothing below 1.
    int width = 0, height = 0;
    double pivotX = 0, pivotY = 0;
    // Keys lack the sprite prefix: "player/run/2" in the atlas is "run/2" here. Plain frame names
    // cannot contain '/', so they never clash with animation frames.
    std::map<std::string, std::size_t> localNames;  // name used by references -> frame index
    std::set<std::string> animNames;
    // Holds a value only between an anim line and its "end"; the frame directive uses that to tell
    // numbered frames from named ones.
    std::optional<ArtAnimation> anim;
    std::string animLocal;
    int animLine = 0;

    const auto& lines = src.lines();
    std::size_t i = 0;

    // Looks the key up at the moment of drawing, so it must be defined above the line that uses
    // it.
    auto colourOf = [&](int line, const std::string& key) -> Rgba {
        if (key.size() != 1) src.fail(line, "colour must be a single palette character, got \"" + key + "\"");
        auto it = palette.find(key[0]);
        if (it == palette.end()) src.fail(line, "colour " + quoted(key[0]) + " is not in the palette");
        return it->second;
    };
    // Fractions are allowed here, for ellipses and polygons; icoord is for shapes placed on whole
    // pixels. Negative values are fine in both, since Canvas clips.
    auto coord = [&](int line, const std::string& word) { return src.number(line, word, "coordinate", -kMaxCoord, kMaxCoord); };
    auto icoord = [&](int line, const std::string& word) {
        return src.integer(line, word, "coordinate", -static_cast<int>(kMaxCoord), static_cast<int>(kMaxCoord));
    };

    // Reads the shape commands of a "draw" block up to its "end".
    auto readDraw = [&](ArtFrame& frame, bool wrap, int drawLine) {
        Canvas canvas(frame.image, wrap);
        // i arrives on the "draw" line, so it is advanced first. On return it rests on the block's
        // "end", which the main loop then steps past and so never mistakes for the end of an
        // animation.
        for (++i; i < lines.size(); ++i) {
            const auto& l = lines[i];
            if (TextSource::isBlankOrComment(l.text)) continue;
            auto w = TextSource::words(l.text);
            const std::string& op = w[0];
            int n = l.number;
            // The count includes the command word, so rect with its five arguments needs 6. It has
            // to run before any w[k] is read, or a short line would index past the end.
            auto need = [&](std::size_t count, const char* usage) {
                if (w.size() != count) src.fail(n, std::string("expected: ") + usage);
            };
            if (op == "end") return;
            if (op == "fill") { need(2, "fill <c>"); canvas.fill(colourOf(n, w[1])); }
            else if (op == "rect") { need(6, "rect <c> x y w h"); canvas.rect(icoord(n, w[2]), icoord(n, w[3]), icoord(n, w[4]), icoord(n, w[5]), colourOf(n, w[1])); }
            else if (op == "dither") { need(6, "dither <c> x y w h"); canvas.dither(icoord(n, w[2]), icoord(n, w[3]), icoord(n, w[4]), icoord(n, w[5]), colourOf(n, w[1])); }
            else if (op == "ellipse") { need(6, "ellipse <c> cx cy rx ry"); canvas.ellipse(coord(n, w[2]), coord(n, w[3]), coord(n, w[4]), coord(n, w[5]), colourOf(n, w[1])); }
            else if (op == "line") { need(6, "line <c> x0 y0 x1 y1"); canvas.line(icoord(n, w[2]), icoord(n, w[3]), icoord(n, w[4]), icoord(n, w[5]), colourOf(n, w[1])); }
            else if (op == "pixel") { need(4, "pixel <c> x y"); canvas.plot(icoord(n, w[2]), icoord(n, w[3]), colourOf(n, w[1])); }
            else if (op == "outline") { need(2, "outline <c>"); canvas.outline(colourOf(n, w[1])); }
            else if (op == "poly") {
                // A command and a colour plus two words per point: three points make 8 words, four
                // make 10. An odd remainder means an x without its y.
                if (w.size() < 8 || (w.size() - 2) % 2 != 0) src.fail(n, "expected: poly <c> x y x y x y ... (at least three points)");
                std::vector<std::pair<double, double>> pts;
                for (std::size_t k = 2; k + 1 < w.size(); k += 2) pts.emplace_back(coord(n, w[k]), coord(n, w[k + 1]));
                canvas.polygon(pts, colourOf(n, w[1]));
            } else {
                src.fail(n, "unknown draw command \"" + op + "\"");
            }
        }
        // Reached only when the source runs out, so the message points at the opening line.
        src.fail(drawLine, "draw block has no \"end\"");
    };

    // Reads `height` rows of pixels, one palette character per pixel.
    auto readRows = [&](ArtFrame& frame) {
        int row = 0;
        // Skipped lines do not count as rows. Rows beyond height are left to the main loop, which
        // reads them as directives.
        for (; i < lines.size() && row < height; ++i) {
            const auto& l = lines[i];
            if (TextSource::isBlankOrComment(l.text)) continue;
            // Indentation is not part of the row, but start is kept for the column in the message
            // below.
            std::size_t start = l.text.find_first_not_of(" \t");
            std::string pixels = l.text.substr(start);
            // This check also keeps pixels[x] in range in the loop that follows.
            if (static_cast<int>(pixels.size()) != width) {
                src.fail(l.number, "row " + std::to_string(row + 1) + " of frame \"" + frame.name + "\" has " +
                                       std::to_string(pixels.size()) + " pixels, expected " + std::to_string(width));
            }
            for (int x = 0; x < width; ++x) {
                auto it = palette.find(pixels[x]);
                if (it == palette.end()) {
                    // Columns count from 1 and include the indentation: with four leading spaces,
                    // the first pixel is column 5.
                    src.fail(l.number, "column " + std::to_string(start + x + 1) + ": " + quoted(pixels[x]) + " is not in the palette");
                }
                frame.image.set(x, row, it->second);
            }
            ++row;
        }
        if (row < height) {
            src.fail(frame.line, "frame \"" + frame.name + "\" has " + std::to_string(row) + " rows, expected " + std::to_string(height));
        }
        --i;  // the loop below advances past the last row
    };

    for (; i < lines.size(); ++i) {
        const auto& l = lines[i];
        if (TextSource::isBlankOrComment(l.text)) continue;
        auto w = TextSource::words(l.text);
        const std::string& key = w[0];
        int n = l.number;

        if (key == "palette") {
            if (w.size() != 2) src.fail(n, "expected: palette <name>");
            loadPalette(src, n, w[1], palette);
        } else if (key == "color") {
            if (w.size() != 3) src.fail(n, "expected: color <char> <#rrggbb|#rrggbbaa|none>");
            if (w[1].size() != 1 || !isPaletteChar(w[1][0])) src.fail(n, "palette key must be one printable character other than '#'");
            auto c = parseColour(w[2]);
            if (!c) src.fail(n, "bad colour \"" + w[2] + "\"");
            // Overrides the same key from a palette line above; a palette line further down would
            // override this one in turn.
            palette[w[1][0]] = *c;
        } else if (key == "size") {
            if (w.size() != 3) src.fail(n, "expected: size <width> <height>");
            width = src.integer(n, w[1], "width", 1, kMaxFrameSide);
            height = src.integer(n, w[2], "height", 1, kMaxFrameSide);
            // A size line may appear again for later frames, and it resets the pivot each time, so
            // a custom pivot has to follow it. For 16x24 the default is (8, 24).
            pivotX = width / 2.0;  // bottom centre until a pivot line says otherwise
            pivotY = height;
        } else if (key == "pivot") {
            if (w.size() != 3) src.fail(n, "expected: pivot <x> <y>");
            if (width == 0) src.fail(n, "pivot before size");
            // Both limits are inclusive, so the pivot may lie on the right or bottom edge.
            pivotX = src.number(n, w[1], "pivot x", 0, width);
            pivotY = src.number(n, w[2], "pivot y", 0, height);
        } else if (key == "anim") {
            if (anim) src.fail(n, "animation \"" + anim->name + "\" is still open (missing \"end\")");
            if (w.size() < 3 || w.size() > 4) src.fail(n, "expected: anim <name> <fps> [loop|once]");
            if (!isValidName(w[1])) src.fail(n, "animation name \"" + w[1] + "\" must use a-z, 0-9, '_' or '-'");
            if (!animNames.insert(w[1]).second) src.fail(n, "animation \"" + w[1] + "\" defined twice");
            anim = ArtAnimation{};
            anim->name = spriteName + "/" + w[1];
            // The lower limit keeps the division by fps in AtlasBuilder valid: the range gives
            // frame times from 10000 ms down to 8 ms.
            anim->fps = src.number(n, w[2], "fps", 0.1, 120);
            if (w.size() == 4) {
                if (w[3] == "loop") anim->loop = true;
                else if (w[3] == "once") anim->loop = false;
                else src.fail(n, "expected loop or once, got \"" + w[3] + "\"");
            }
            animLocal = w[1];
            animLine = n;
        } else if (key == "end") {
            if (!anim) src.fail(n, "\"end\" without an open animation");
            if (anim->frames.empty()) src.fail(n, "animation \"" + anim->name + "\" has no frames");
            // Moving out of an optional leaves it engaged, so the reset is needed; without it the
            // next anim line would be refused as nested.
            sprite.animations.push_back(std::move(*anim));
            anim.reset();
        } else if (key == "frame") {
            if (width == 0) src.fail(n, "frame before size");
            ArtFrame frame;
            frame.line = n;
            frame.pivotX = pivotX;
            frame.pivotY = pivotY;
            // Index of the first option word: 1 for a frame without a name, 2 with one.
            std::size_t opt = 1;
            std::string local;
            // A first word with '=' is an option, so "frame flipx=left" has no name while "frame
            // right flipx=left" is called right. "wrap" is taken as the option too and cannot be
            // given as a name.
            if (w.size() > 1 && w[1].find('=') == std::string::npos && w[1] != "wrap") {
                if (anim) src.fail(n, "frames inside an animation are numbered, not named");
                if (!isValidName(w[1])) src.fail(n, "frame name \"" + w[1] + "\" must use a-z, 0-9, '_' or '-'");
                local = w[1];
                opt = 2;
            }
            if (anim) {
                // The count before this frame is added serves as its number, so numbering starts
                // at 0.
                local = animLocal + "/" + std::to_string(anim->frames.size());
                frame.name = spriteName + "/" + local;
            } else if (local.empty()) {
                // An unnamed frame takes the sprite's own name, so a source can hold one of them,
                // and no frame named like the sprite beside it.
                local = spriteName;
                frame.name = spriteName;
            } else {
                frame.name = spriteName + "/" + local;
            }
            if (localNames.count(local)) src.fail(n, "frame \"" + frame.name + "\" defined twice");

            bool wrap = false;
            std::optional<Image> derived;
            for (; opt < w.size(); ++opt) {
                const std::string& o = w[opt];
                // Only a draw block makes use of this flag.
                if (o == "wrap") { wrap = true; continue; }
                auto eq = o.find('=');
                if (eq == std::string::npos) src.fail(n, "unknown frame option \"" + o + "\"");
                std::string k = o.substr(0, eq), v = o.substr(eq + 1);
                if (k == "ms") {
                    if (!anim) src.fail(n, "ms= is only for frames of an animation");
                    // At least 1, because 0 in durationMs means that the animation's fps applies.
                    frame.durationMs = src.integer(n, v, "ms", 1, 60000);
                } else if (k == "flipx" || k == "flipy" || k == "rot90") {
                    if (derived) src.fail(n, "only one of flipx=, flipy=, rot90= per frame");
                    // The reference uses the short key, such as "run/0". The current frame is
                    // registered only after its options are read, so it cannot refer to itself.
                    auto it = localNames.find(v);
                    if (it == localNames.end()) src.fail(n, "frame \"" + v + "\" (for " + k + "=) is not defined above");
                    const Image& base = sprite.frames[it->second].image;
                    derived = k == "flipx" ? base.flippedX() : k == "flipy" ? base.flippedY() : base.rotatedClockwise();
                    // The size may have changed since the base frame, and rot90 swaps the sides: a
                    // 16x8 base needs "size 8 16" in force before the rotated frame.
                    if (derived->width() != width || derived->height() != height) {
                        src.fail(n, k + "=" + v + " gives a " + std::to_string(derived->width()) + "x" + std::to_string(derived->height()) +
                                        " frame, but the size is " + std::to_string(width) + "x" + std::to_string(height));
                    }
                } else {
                    src.fail(n, "unknown frame option \"" + k + "\"");
                }
            }

            if (derived) {
                frame.image = std::move(*derived);
            } else {
                frame.image = Image(width, height);
                // Finds the first meaningful line after the directive, which decides whether the
                // body is a draw block or rows of pixels.
                std::size_t next = i + 1;
                while (next < lines.size() && TextSource::isBlankOrComment(lines[next].text)) ++next;
                if (next >= lines.size()) src.fail(n, "frame \"" + frame.name + "\" has no pixels");
                i = next;
                auto first = TextSource::words(lines[next].text);
                if (first.size() == 1 && first[0] == "draw") readDraw(frame, wrap, lines[next].number);
                else readRows(frame);
            }
            // Must come before the push_back below, while the size of the list is still this
            // frame's index.
            localNames[local] = sprite.frames.size();
            if (anim) anim->frames.push_back(sprite.frames.size());
            sprite.frames.push_back(std::move(frame));
        } else {
            src.fail(n, "unknown directive \"" + key + "\"");
        }
    }
    if (anim) src.fail(animLine, "animation \"" + anim->name + "\" has no \"end\"");
    if (sprite.frames.empty()) src.fail(lines.empty() ? 0 : lines.back().number, "no frames defined");
    return sprite;
}

}  // namespace artgen
