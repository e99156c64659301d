#pragma once
// A region of a texture with a pivot and a pixels-per-unit scale: what a SpriteRenderer, an image
// widget or a particle draws. Sprites are immutable and shared (std::shared_ptr<const Sprite>).
//
// Names (Asset<Sprite> in files): "<atlas>#<frame>", the atlas being the path of its JSON frame table
// relative to the asset root, ".json" optional (generated atlases are found first), e.g.
// "art/player#player/run/2". A plain "<image>.png" names a whole image as one sprite.
#include "platform/math/Vec2.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>

namespace eng {

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const RectI&) const = default;
};

class Sprite {
public:
    // pivot: normalised, (0, 0) = top-left of the region, (1, 1) = bottom-right.
    Sprite(std::shared_ptr<Texture> texture, RectI rect, Vec2 pivot, float pixelsPerUnit, std::string name);

    // nullptr (logged, naming the atlas and the frame) when it cannot be found.
    static std::shared_ptr<Sprite> loadAsset(const std::string& name);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    RectI rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const std::string& name() const { return name_; }
    // Size in world units at scale 1.
    Vec2 worldSize() const { return {rect_.w / pixelsPerUnit_, rect_.h / pixelsPerUnit_}; }

private:
    std::shared_ptr<Texture> texture_;
    RectI rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    std::string name_;
};

} // namespace eng
