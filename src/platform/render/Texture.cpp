#include "platform/render/Texture.h"

#include "platform/scene/ContentError.h"

#include <SDL.h>
#include <SDL_image.h>

#include <map>

namespace eng {
namespace {
// Renderer generations: a texture made by a renderer that has since been destroyed must not be
// freed or drawn (SDL freed it with the renderer).
std::map<SDL_Renderer*, uint64_t>& liveRenderers() {
    static std::map<SDL_Renderer*, uint64_t> m;
    return m;
}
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
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
    }
    auto t = std::shared_ptr<Texture>(new Texture());
    t->name_ = std::move(name);
    t->surface_ = rgba;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    bool opaque = true;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && opaque; ++y) {
        auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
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
    uint8_t px[4] = {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) SDL_memcpy(row + x * 4, px, 4);
    }
    return fromSurface(s, std::move(name));
}

Texture::~Texture() {
    auto it = liveRenderers().find(owner_);
    if (owner_ && it != liveRenderers().end() && it->second == ownerGeneration_) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (silhouette_) SDL_DestroyTexture(silhouette_);
    }
    if (surface_) SDL_FreeSurface(surface_);
}

void Texture::rendererDestroyed(SDL_Renderer* renderer) { liveRenderers().erase(renderer); }

SDL_Texture* Texture::make(SDL_Renderer* renderer, bool silhouette) {
    SDL_Surface* src = surface_;
    SDL_Surface* copy = nullptr;
    if (silhouette) {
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
        }
        texture_ = silhouette_ = nullptr;
        owner_ = renderer;
        ownerGeneration_ = gen;
    }
    if (!texture_) texture_ = make(renderer, false);
    return texture_;
}

SDL_Texture* Texture::silhouette(SDL_Renderer* renderer) {
    sdlTexture(renderer);
    if (!silhouette_) silhouette_ = make(renderer, true);
    return silhouette_;
}

} // namespace eng
