/*
 * Turns drawing requests into SDL calls, setting blend mode and colours before each draw because
 * SDL keeps them from one call to the next. Textured rectangles take one of two routes: on a
 * software renderer, upright whole-number enlargements are cut into runs that are skipped, copied
 * or blended, and the rest go out as one general copy. Outlines are built from filled rectangles,
 * lines from triangles, and text from one textured rectangle per visible glyph. Clip and target
 * stay in force until they are set again.
 */
#include "platform/render/Graphics.h"

#include "platform/render/Font.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// Clamping comes first, since a value above 1 would wrap round in eight bits. 0.5 gives 127.5,
// rounded to 128.
Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }
} // namespace

Graphics::Graphics(SDL_Renderer* renderer, int width, int height) : renderer_(renderer), width_(width), height_(height) {
    SDL_RendererInfo info;
    // The order of the tests matters: info is filled in only once the query has succeeded.
    software_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void Graphics::clear(Color color) {
    SDL_Color c = toSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    ++drawCalls;
}

void Graphics::fillRect(RectF rect, Color color) {
    if (rect.w <= 0 || rect.h <= 0 || color.a <= 0) return;
    SDL_Color c = toSdl(color);
    // Decided on the rounded alpha: 0.999 becomes 255 and is copied without blending.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer_, &r);
    ++drawCalls;
}

// The side strips fit between the top and bottom ones, so a translucent colour is not laid twice
// on the corners. A 10 by 10 outline of thickness 1 has sides 8 high; where nothing is left
// between the strips, fillRect drops the sides.
void Graphics::drawRect(RectF rect, Color color, float t) {
    fillRect({rect.x, rect.y, rect.w, t}, color);
    fillRect({rect.x, rect.y + rect.h - t, rect.w, t}, color);
    fillRect({rect.x, rect.y + t, t, rect.h - 2 * t}, color);
    fillRect({rect.x + rect.w - t, rect.y + t, t, rect.h - 2 * t}, color);
}

void Graphics::drawLine(Vec2 a, Vec2 b, Color color, float width) {
    Vec2 d = (b - a).normalized();
    if (d == Vec2{}) return;
    // Half the width, at right angles to the line. From (0,0) to (10,0) with width 2, n is (0,1),
    // so the quad spans y -1 to 1.
    Vec2 n{-d.y * width * 0.5f, d.x * width * 0.5f};
    std::vector<Vertex2D> v = {{a + n, color, {}}, {b + n, color, {}}, {b - n, color, {}}, {a - n, color, {}}};
    drawGeometry(nullptr, v, {0, 1, 2, 0, 2, 3});
}

void Graphics::drawTexture(Texture& texture, RectI src, RectF dst, Color tint, float angle, Vec2 center, bool flipX,
                           bool flipY, const Material* material) {
    if (dst.w == 0 || dst.h == 0) return;
    Color c = tint;
    bool fill = material && material->fill();
    if (material) c = c * material->color();
    if (fill) {
        Color f = *material->fill();
        // The fill replaces the red, green and blue of tint and material, while their alpha still
        // fades it.
        c = {f.r, f.g, f.b, f.a * c.a};
    }
    if (c.a <= 0) return;
    if (software_ && angle == 0 && !flipY && src.w > 0 && src.h > 0) {
        // Whole-number enlargements (and 1:1 draws) go through a pre-enlarged copy, so SDL blits
        // without stretching; rows that are empty are skipped and opaque rows copied unblended.
        float kx = dst.w / float(src.w), ky = dst.h / float(src.h);
        // Taken from the width, then both axes must match it to within 0.001. 16 pixels drawn 48
        // wide give k = 3; drawn 40 wide they give 2.5, which rounds to 3, fails the test and
        // takes the general route.
        int k = int(std::lround(kx));
        // The last condition limits the enlarged copy to 16777216 pixels: a 2048 by 2048 texture
        // just passes at k = 2 and fails at k = 3.
        if (k >= 1 && k <= 4 && std::fabs(kx - float(k)) < 1e-3f && std::fabs(ky - float(k)) < 1e-3f &&
            long(texture.width()) * texture.height() * k * k <= 16l * 1024 * 1024) {
            // At 1:1 without mirroring the ordinary texture serves and no enlarged copy is
            // requested. A null result falls through to the general route below.
            SDL_Texture* v = k == 1 && !flipX ? (fill ? texture.silhouette(renderer_) : texture.sdlTexture(renderer_))
                                              : texture.variant(renderer_, k, flipX, fill);
            if (v) {
                SDL_Color sc = toSdl(c);
                SDL_SetTextureColorMod(v, sc.r, sc.g, sc.b);
                SDL_SetTextureAlphaMod(v, sc.a);
                SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
                // Opaque pixels may overwrite the target only at full alpha and without a fill.
                // Additive drawing must always blend, so it clears this too.
                bool mayCopy = sc.a == 255 && !fill;
                if (material && material->blend() == Material::Blend::Additive) {
                    blend = SDL_BLENDMODE_ADD;
                    mayCopy = false;
                }
                // Snapped to whole pixels, as the integer blits below require.
                int dx = int(std::lround(dst.x)), dy = int(std::lround(dst.y));
                const int tw = texture.width();
                // Draws source columns [x0, x1) and rows [y0, y1) (texture coordinates) with a cover.
                auto run = [&](int x0, int x1, int y0, int y1, Texture::RowCover cover) {
                    if (cover == Texture::Empty || x1 <= x0 || y1 <= y0) return;
                    SDL_SetTextureBlendMode(v, cover == Texture::Opaque && mayCopy ? SDL_BLENDMODE_NONE : blend);
                    // The copy is mirrored across the whole texture, so columns are counted from
                    // its right edge, and their place in the output from the right edge of src.
                    // With a texture 64 wide, src.x 16 and src.w 16, columns 16 to 20 are read at
                    // 44 and drawn 12 in from the left, before scaling by k.
                    int vx = flipX ? tw - x1 : x0;
                    int ox = flipX ? src.x + src.w - x1 : x0 - src.x;
                    SDL_Rect sr{vx * k, y0 * k, (x1 - x0) * k, (y1 - y0) * k};
                    SDL_Rect dr{dx + ox * k, dy + (y0 - src.y) * k, sr.w, sr.h};
                    SDL_RenderCopy(renderer_, v, &sr, &dr);
                    ++drawCalls;
                };
                const int x0 = src.x, x1 = src.x + src.w;
                int row = src.y;
                while (row < src.y + src.h) {
                    Texture::RowCover cover = texture.rowCover(row, x0, x1);
                    int end = row + 1;
                    while (end < src.y + src.h && texture.rowCover(end, x0, x1) == cover) ++end;
                    // Neighbouring rows of equal cover form one band. A band that is uniform, or
                    // less than 96 wide, goes out in one piece; splitting is kept for wide mixed
                    // ones.
                    if (cover != Texture::Mixed || src.w < 96) {
                        run(x0, x1, row, end, cover);
                    } else {
                        // Wide mixed bands (hills over sky) in 32-pixel cells: blend only the cells
                        // that need it.
                        for (int cy = row; cy < end; cy += 32) {
                            int cy1 = std::min(end, cy + 32);
                            int bx = x0;
                            Texture::RowCover runCover = Texture::Empty;
                            int runStart = x0;
                            while (bx < x1) {
                                // Cells line up with multiples of 32 in the texture, not with src:
                                // starting at column 40, the first cell ends at 64.
                                int bx1 = std::min(x1, (bx / 32 + 1) * 32);
                                Texture::RowCover c = texture.rowCover(cy, bx, bx1);
                                // A cell keeps its cover only if each of its rows agrees; one
                                // differing row makes it Mixed, which ends the scan.
                                for (int y = cy + 1; y < cy1 && c != Texture::Mixed; ++y)
                                    if (texture.rowCover(y, bx, bx1) != c) c = Texture::Mixed;
                                if (bx == x0) runCover = c;
                                else if (c != runCover) {
                                    // Adjacent cells of equal cover are merged, so a run is drawn
                                    // only when the cover changes.
                                    run(runStart, bx, cy, cy1, runCover);
                                    runStart = bx;
                                    runCover = c;
                                }
                                bx = bx1;
                            }
                            // The last run has no change after it to trigger its drawing, so it is
                            // drawn here.
                            run(runStart, x1, cy, cy1, runCover);
                        }
                    }
                    row = end;
                }
                return;
            }
        }
    }
    SDL_Texture* t = fill ? texture.silhouette(renderer_) : texture.sdlTexture(renderer_);
    if (!t) return;
    SDL_Color sc = toSdl(c);
    SDL_SetTextureColorMod(t, sc.r, sc.g, sc.b);
    SDL_SetTextureAlphaMod(t, sc.a);
    // Additive is tested first, so even an opaque texture at full alpha is added rather than
    // copied.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    if (material && material->blend() == Material::Blend::Additive) blend = SDL_BLENDMODE_ADD;
    else if (texture.opaque() && !fill && sc.a == 255) blend = SDL_BLENDMODE_NONE;
    SDL_SetTextureBlendMode(t, blend);
    SDL_Rect s{src.x, src.y, src.w, src.h};
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // The plain copy takes neither angle nor flip, so the extended call is used when either is
    // present.
    if (angle != 0 || flip) {
        SDL_FPoint cp{center.x, center.y};
        SDL_RenderCopyExF(renderer_, t, &s, &d, angle, &cp, SDL_RendererFlip(flip));
    } else {
        SDL_RenderCopyF(renderer_, t, &s, &d);
    }
    ++drawCalls;
}

void Graphics::drawGeometry(Texture* texture, const std::vector<Vertex2D>& vertices, const std::vector<int>& indices,
                            const Material* material) {
    if (vertices.empty() || indices.empty()) return;
    bool fill = material && material->fill();
    SDL_Texture* t = nullptr;
    if (texture) t = fill ? texture->silhouette(renderer_) : texture->sdlTexture(renderer_);
    Color mc = material ? material->color() : Color::white();
    // A fill takes the place of the material's colour here, and is then multiplied by each vertex
    // colour.
    if (fill) mc = *material->fill();
    std::vector<SDL_Vertex> v(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex2D& in = vertices[i];
        Color c = in.color * mc;
        v[i].position = {in.position.x, in.position.y};
        v[i].color = toSdl(c);
        v[i].tex_coord = {in.uv.x, in.uv.y};
    }
    SDL_BlendMode blend = material && material->blend() == Material::Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (t) {
        // An earlier drawTexture may have left its tint on this texture; here the vertex colours
        // carry the tint.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, blend);
    } else {
        // Without a texture, SDL takes the blend mode from the renderer's draw state.
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    SDL_RenderGeometry(renderer_, t, v.data(), int(v.size()), indices.data(), int(indices.size()));
    ++drawCalls;
}

namespace {
Vec2 alignOffset(TextAlign align, Vec2 size) {
    // Relies on TextAlign listing its values row by row in threes. LowerCenter is 7: 7 % 3 = 1
    // gives half the width, 7 / 3 = 2 gives the full height.
    int a = int(align);
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    return {-size.x * fx, -size.y * fy};
}
} // namespace

Vec2 Graphics::drawText(Font& font, std::string_view utf8, Vec2 pos, Color color, TextAlign align) {
    Vec2 size = font.measure(utf8);
    Vec2 p = pos + alignOffset(align, size);
    // A whole-pixel start keeps the glyphs, drawn at their own size, from being resampled.
    float x = std::round(p.x), y = std::round(p.y);
    char32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = Font::decode(utf8, i);
        // A newline starts no new line here; drawTextBox splits the text before calling.
        if (cp == '\n') continue;
        const Font::Glyph& g = font.glyph(cp);
        if (prev) x += float(font.kerning(prev, cp));
        if (g.texture)
            drawTexture(*g.texture, {0, 0, g.texture->width(), g.texture->height()},
                        {x, y, float(g.texture->width()), float(g.texture->height())}, color);
        x += float(g.advance);
        prev = cp;
    }
    return size;
}

void Graphics::drawTextBox(Font& font, std::string_view utf8, RectF box, Color color, TextAlign align, bool wrap) {
    // Break into lines: at newlines, and at spaces when a line would overflow the box.
    std::vector<std::string> lines;
    std::string line, word;
    // Moves the finished word onto the current line. With "one two" on the line and "three"
    // waiting, a candidate too wide for the box stores "one two" and starts again with "three". A
    // word that is too wide by itself stays whole, and repeated spaces shrink to one because an
    // empty word returns at once.
    auto flushWord = [&] {
        if (word.empty()) return;
        std::string candidate = line.empty() ? word : line + " " + word;
        if (wrap && !line.empty() && font.measure(candidate).x > box.w) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        word.clear();
    };
    // Going byte by byte cannot split a character, since no byte of a multi-byte UTF-8 sequence
    // equals a space or newline.
    for (char ch : utf8) {
        if (ch == '\n') {
            flushWord();
            lines.push_back(line);
            line.clear();
        } else if (ch == ' ') {
            flushWord();
        } else {
            word += ch;
        }
    }
    flushWord();
    // Added even when empty, so an empty text or a trailing newline still counts as a line in the
    // height.
    lines.push_back(line);
    float lh = float(font.lineHeight());
    float total = lh * float(lines.size());
    int a = int(align);
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    // Three lines of 20 in a box 100 high, middle aligned, start (100 - 60) * 0.5 = 20 down. Text
    // taller than the box gives a negative offset and sticks out at both ends.
    float y = box.y + (box.h - total) * fy;
    for (auto& l : lines) {
        float w = font.measure(l).x;
        // The alignment is already worked into the position, so UpperLeft keeps it from being
        // applied twice.
        drawText(font, l, {box.x + (box.w - w) * fx, y}, color, TextAlign::UpperLeft);
        y += lh;
    }
}

void Graphics::setClip(std::optional<RectI> clip) {
    if (clip) {
        SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
        SDL_RenderSetClipRect(renderer_, &r);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

// Leaves width() and height() as they were; those change through resize.
void Graphics::setTarget(SDL_Texture* target) { SDL_SetRenderTarget(renderer_, target); }

} // namespace eng
