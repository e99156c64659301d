/*
 * Keeps an RGBA pixel surface in memory and builds SDL textures from it when a renderer asks. Both
 * loaders end in fromSurface(), which converts the pixels and records where each row is empty,
 * opaque or mixed. sdlTexture() ties the object to one renderer at a time; silhouette() and
 * variant() call it first so that their cached textures belong to that renderer. Renderers are
 * told apart by pointer and generation number, which decides whether old textures may still be
 * destroyed.
 */
#include "platform/render/Texture.h"

#include "platform/scene/ContentError.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <map>

namespace eng {
namespace {
// Renderer generations: a texture made by a renderer that has since been destroyed must not be
// freed or drawn (SDL freed it with the renderer).
std::map<SDL_Renderer*, uint64_t>& liveRenderers() {
    static std::map<SDL_Renderer*, uint64_t> m;
    return m;
}
// Numbers a renderer the first time it is seen. A new renderer may get the address of a destroyed
// one, so the pointer alone cannot tell whether cached textures still exist.
uint64_t generationOf(SDL_Renderer* r) {
    static uint64_t next = 1;
    auto& m = liveRenderers();
    auto it = m.find(r);
    if (it == m.end()) it = m.emplace(r, next++).first;
    return it->second;
}
} // namespace

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        // The original is freed whether or not the conversion worked, so the caller has nothing
        // left to release even when this returns null.
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
    }
    auto t = std::shared_ptr<Texture>(new Texture());
    t->name_ = std::move(name);
    t->surface_ = rgba;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    bool opaque = true;
    // Rounds up so that a narrower last block still gets an entry: 40 columns give (40 + 31) / 32
    // = 2 blocks, the second covering columns 32 to 39.
    t->blocksPerRow_ = (rgba->w + 31) / 32;
    t->blockCover_.assign(size_t(t->blocksPerRow_) * size_t(rgba->h), Empty);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int b = 0; b < t->blocksPerRow_; ++b) {
            bool any = false, all = true;
            for (int x = b * 32; x < std::min(rgba->w, b * 32 + 32); ++x) {
                uint8_t a = row[x * 4 + 3];
                any = any || a != 0;
                all = all && a == 255;
            }
            t->blockCover_[size_t(y) * size_t(t->blocksPerRow_) + size_t(b)] = all ? Opaque : any ? Mixed : Empty;
            opaque = opaque && all;
        }
    }
    SDL_UnlockSurface(rgba);
    t->opaque_ = opaque;
    return t;
}

std::shared_ptr<Texture> Texture::loadPng(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) throw ContentError(path + ": cannot read the image: " + IMG_GetError());
    if (s->w <= 0 || s->h <= 0 || s->w > 16384 || s->h > 16384) {
        // Ownership passes only with fromSurface(), so a rejected image is freed here.
        SDL_FreeSurface(s);
        throw ContentError(path + ": image size out of range");
    }
    auto t = fromSurface(s, path);
    if (!t) throw ContentError(path + ": cannot convert the image: " + SDL_GetError());
    return t;
}

std::shared_ptr<Texture> Texture::solid(int w, int h, uint32_t rgba, std::string name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // The highest byte is red and the lowest alpha: 0xFF800040 gives 255, 128, 0, 64.
    uint8_t px[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) SDL_memcpy(row + x * 4, px, 4);
    }
    return fromSurface(s, std::move(name));
}

Texture::~Texture() {
    auto it = liveRenderers().find(owner_);
    // Textures are destroyed only if their renderer is still registered under the same generation;
    // the surface is freed in any case.
    if (owner_ && it != liveRenderers().end() && it->second == ownerGeneration_) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (silhouette_) SDL_DestroyTexture(silhouette_);
        for (auto& [k, t] : variants_)
            if (t) SDL_DestroyTexture(t);
    }
    if (surface_) SDL_FreeSurface(surface_);
}

// With the entry gone, the stored generation no longer matches, so textures made by this renderer
// are dropped without an SDL call.
void Texture::rendererDestroyed(SDL_Renderer* renderer) { liveRenderers().erase(renderer); }

SDL_Texture* Texture::make(SDL_Renderer* renderer, bool silhouette) {
    SDL_Surface* src = surface_;
    SDL_Surface* copy = nullptr;
    if (silhouette) {
        // Whitens a copy, because surface_ also feeds the normal texture and the variants.
        copy = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
        if (!copy) return nullptr;
        for (int y = 0; y < copy->h; ++y) {
            auto* row = static_cast<uint8_t*>(copy->pixels) + y * copy->pitch;
            for (int x = 0; x < copy->w; ++x) row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
        }
        src = copy;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, src);
    if (copy) SDL_FreeSurface(copy);
    if (t) SDL_SetTextureBlendMode(t, opaque_ && !silhouette ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer) {
    uint64_t gen = generationOf(renderer);
    if (owner_ != renderer || ownerGeneration_ != gen) {
        // Made by another (possibly destroyed) renderer: start over for this one.
        auto it = liveRenderers().find(owner_);
        if (owner_ && it != liveRenderers().end() && it->second == ownerGeneration_) {
            if (texture_) SDL_DestroyTexture(texture_);
            if (silhouette_) SDL_DestroyTexture(silhouette_);
            for (auto& [k, t] : variants_)
                if (t) SDL_DestroyTexture(t);
        }
        texture_ = silhouette_ = nullptr;
        variants_.clear();
        owner_ = renderer;
        ownerGeneration_ = gen;
    }
    if (!texture_) texture_ = make(renderer, false);
    return texture_;
}

SDL_Texture* Texture::silhouette(SDL_Renderer* renderer) {
    // Called for its side effect: when the owner changes it clears silhouette_, which would
    // otherwise be returned to the wrong renderer.
    sdlTexture(renderer);
    if (!silhouette_) silhouette_ = make(renderer, true);
    return silhouette_;
}

Texture::RowCover Texture::rowCover(int y, int x0, int x1) const {
    if (y < 0 || y >= height_ || blocksPerRow_ == 0) return Mixed;
    // x1 is exclusive: x0 = 10 and x1 = 70 check blocks 0 to 69 / 32 = 2.
    int b0 = std::max(0, x0 / 32), b1 = std::min(blocksPerRow_ - 1, (x1 - 1) / 32);
    const uint8_t* row = blockCover_.data() + size_t(y) * size_t(blocksPerRow_);
    uint8_t first = row[b0];
    for (int b = b0 + 1; b <= b1; ++b)
        if (row[b] != first) return Mixed;
    return RowCover(first);
}

SDL_Texture* Texture::variant(SDL_Renderer* renderer, int scale, bool flipX, bool silhouette) {
    sdlTexture(renderer);
    // The two low bits hold the flags and the scale sits above them, so combinations do not
    // collide: scale 3, mirrored, no silhouette is 12 + 2 = 14.
    int key = scale * 4 + (flipX ? 2 : 0) + (silhouette ? 1 : 0);
    if (auto it = variants_.find(key); it != variants_.end()) return it->second;
    SDL_Texture* t = nullptr;
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, width_ * scale, height_ * scale, 32, SDL_PIXELFORMAT_RGBA32);
    if (big) {
        SDL_LockSurface(surface_);
        for (int y = 0; y < big->h; ++y) {
            const auto* src = static_cast<const uint32_t*>(surface_->pixels) + (y / scale) * (surface_->pitch / 4);
            auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(big->pixels) + y * big->pitch);
            for (int x = 0; x < big->w; ++x) {
                // Each source column fills `scale` output columns; mirrored at width 10 and scale
                // 2, x = 0 reads column 9 and x = 19 reads column 0.
                int sx = flipX ? width_ - 1 - x / scale : x / scale;
                uint32_t px = src[sx];
                if (silhouette) {
                    auto* b = reinterpret_cast<uint8_t*>(&px);
                    b[0] = b[1] = b[2] = 255; // RGBA32 byte order: alpha is b[3]
                }
                dst[x] = px;
            }
        }
        SDL_UnlockSurface(surface_);
        t = SDL_CreateTextureFromSurface(renderer, big);
        SDL_FreeSurface(big);
        if (t) SDL_SetTextureBlendMode(t, opaque_ && !silhouette ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    // Stored even when null, so a combination that failed is not built again until the owner
    // changes.
    variants_[key] = t;
    return t;
}

} // namespace eng
