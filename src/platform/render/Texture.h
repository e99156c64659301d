#pragma once
// Pixels the renderer can draw: an RGBA surface kept in memory plus the GPU/software textures made
// from it on first use by each renderer (so assets load before or without a window).
#include <map>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class Texture {
public:
    // Takes ownership of an SDL surface (converted to RGBA32). nullptr when surface is nullptr.
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface, std::string name);
    // A PNG file; throws ContentError naming the file when it cannot be read.
    static std::shared_ptr<Texture> loadPng(const std::string& path);
    // A w x h texture filled with one colour (RGBA bytes), for tests and generated art.
    static std::shared_ptr<Texture> solid(int w, int h, uint32_t rgba, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // No pixel is translucent: drawn without blending, which is much cheaper in software.
    bool opaque() const { return opaque_; }
    SDL_Surface* surface() const { return surface_; }

    // For the drawing code: the texture for this renderer, and its silhouette (every visible pixel
    // white, alpha kept) used by solid-colour materials such as the hit flash.
    SDL_Texture* sdlTexture(SDL_Renderer* renderer);
    SDL_Texture* silhouette(SDL_Renderer* renderer);

    // A copy enlarged `scale` times (nearest neighbour), optionally mirrored left to right and/or as
    // the silhouette. The software renderer blits these without scaling, several times faster than
    // stretching and blending per pixel; accelerated renderers never need them.
    SDL_Texture* variant(SDL_Renderer* renderer, int scale, bool flipX, bool silhouette);

    // How the pixels of row y between columns x0 and x1 cover: 0 all transparent, 1 all opaque,
    // 2 mixed (judged in blocks of 32 columns, so a mix may be reported where a narrower range is
    // uniform; never the other way). Lets software drawing skip empty rows and copy opaque ones.
    enum RowCover : uint8_t { Empty = 0, Opaque = 1, Mixed = 2 };
    RowCover rowCover(int y, int x0, int x1) const;

    // Renderers call this when they are destroyed, so textures made by them are never touched again.
    static void rendererDestroyed(SDL_Renderer* renderer);

private:
    Texture() = default;
    struct PerRenderer;
    SDL_Texture* make(SDL_Renderer* renderer, bool silhouette);

    std::string name_;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    bool opaque_ = false;
    SDL_Renderer* owner_ = nullptr;
    uint64_t ownerGeneration_ = 0;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* silhouette_ = nullptr;
    std::map<int, SDL_Texture*> variants_;
    std::vector<uint8_t> blockCover_; // per row, per 32-column block
    int blocksPerRow_ = 0;
};

} // namespace eng
