#pragma once
// Draws a sprite at its object's transform: position at the sprite's pivot, rotation, scale (a
// negative x or y scale mirrors it, the same as flipX / flipY), colour tint with alpha (channels
// above 1 saturate), sorting layer and order, material (e.g. "White" for the hit flash).
//
// Tiled mode repeats the sprite over `size` (world units, centred on the pivot) and scrolls it by
// `textureOffset` (in repeats of the sprite; only the fractional part matters), for backgrounds
// and water. Animators set the sprite with setSprite every frame; that is cheap.
//
// File fields: sprite, color, flipX, flipY, drawMode ("Simple" | "Tiled"), size, textureOffset,
// sortingLayer, sortingOrder, material.
#include "platform/math/Color.h"
#include "platform/math/Vec2.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"
#include "platform/scene/FieldTraits.h"

#include <memory>

namespace eng {

class SpriteRenderer : public Drawable {
    ENG_COMPONENT(SpriteRenderer)
public:
    enum class DrawMode { Simple, Tiled };

    const std::shared_ptr<const Sprite>& sprite() const;
    void setSprite(std::shared_ptr<const Sprite> sprite);
    void setSprite(const std::string& assetName);

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool f) { flipX_ = f; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool f) { flipY_ = f; }

    DrawMode drawMode() const { return drawMode_; }
    void setDrawMode(DrawMode m) { drawMode_ = m; }
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    Vec2 textureOffset() const { return textureOffset_; }
    void setTextureOffset(Vec2 o) { textureOffset_ = o; }

    bool worldBounds(WorldBounds& out) const override;
    bool cullBounds(WorldBounds& out) override;
    void draw(const CameraView& view) override;

private:
    Asset<Sprite> spriteAsset_;
    mutable std::shared_ptr<const Sprite> sprite_;
    mutable bool resolved_ = false;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
    DrawMode drawMode_ = DrawMode::Simple;
    Vec2 size_{1, 1};
    Vec2 textureOffset_{};
    // Bounds cached for the inputs they were made from.
    mutable WorldBounds cachedBounds_;
    mutable const Sprite* cachedSprite_ = nullptr;
    mutable Vec2 cachedSize_;
    mutable bool cachedFlipX_ = false, cachedFlipY_ = false, cachedTiled_ = false, cacheValid_ = false;
};

} // namespace eng

template <> struct eng::EnumNames<eng::SpriteRenderer::DrawMode> {
    static constexpr std::pair<const char*, eng::SpriteRenderer::DrawMode> values[] = {
        {"Simple", eng::SpriteRenderer::DrawMode::Simple}, {"Tiled", eng::SpriteRenderer::DrawMode::Tiled}};
};
