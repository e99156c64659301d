#include "platform/render/SpriteRenderer.h"

#include "platform/render/Camera.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>
#include <cmath>

namespace eng {

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.base<Drawable>();
    t.field("sprite", &SpriteRenderer::spriteAsset_);
    t.field("color", &SpriteRenderer::color_);
    t.field("flipX", &SpriteRenderer::flipX_);
    t.field("flipY", &SpriteRenderer::flipY_);
    t.field("drawMode", &SpriteRenderer::drawMode_);
    t.field("size", &SpriteRenderer::size_);
    t.field("textureOffset", &SpriteRenderer::textureOffset_);
}
ENG_REGISTER_COMPONENT(SpriteRenderer)

const std::shared_ptr<const Sprite>& SpriteRenderer::sprite() const {
    if (!resolved_) {
        resolved_ = true;
        if (!sprite_ && !spriteAsset_.empty()) sprite_ = spriteAsset_.get();
    }
    return sprite_;
}

void SpriteRenderer::setSprite(std::shared_ptr<const Sprite> sprite) {
    sprite_ = std::move(sprite);
    resolved_ = true;
}

void SpriteRenderer::setSprite(const std::string& assetName) {
    spriteAsset_ = Asset<Sprite>(assetName);
    sprite_ = spriteAsset_.get();
    resolved_ = true;
}

namespace {
struct Placement {
    Vec2 pos;      // world position of the pivot
    Vec2 size;     // world size (absolute)
    Vec2 pivot;    // normalised, y from the top, after mirroring
    float rotation;
    bool flipX, flipY;
};
} // namespace

bool SpriteRenderer::cullBounds(WorldBounds& out) {
    const auto& s = sprite();
    if (!s) return false;
    bool moved = takeTransformChanged();
    bool tiled = drawMode_ == DrawMode::Tiled;
    if (!moved && cacheValid_ && cachedSprite_ == s.get() && cachedFlipX_ == flipX_ && cachedFlipY_ == flipY_ &&
        cachedTiled_ == tiled && (!tiled || cachedSize_ == size_)) {
        out = cachedBounds_;
        return true;
    }
    worldBounds(cachedBounds_);
    cachedSprite_ = s.get();
    cachedFlipX_ = flipX_;
    cachedFlipY_ = flipY_;
    cachedTiled_ = tiled;
    cachedSize_ = size_;
    cacheValid_ = true;
    out = cachedBounds_;
    return true;
}

bool SpriteRenderer::worldBounds(WorldBounds& out) const {
    const auto& s = sprite();
    if (!s) return false;
    const Transform& tr = transform();
    Vec3 p = tr.position();
    Vec3 sc = tr.lossyScale();
    Vec2 size = drawMode_ == DrawMode::Tiled ? Vec2{size_.x * std::fabs(sc.x), size_.y * std::fabs(sc.y)}
                                             : Vec2{s->worldSize().x * std::fabs(sc.x), s->worldSize().y * std::fabs(sc.y)};
    float rot = tr.rotation();
    if (rot == 0 || drawMode_ == DrawMode::Tiled) {
        bool fx = flipX_ != (sc.x < 0), fy = flipY_ != (sc.y < 0);
        float px = fx ? 1 - s->pivot().x : s->pivot().x;
        float py = fy ? 1 - s->pivot().y : s->pivot().y; // from the top
        out = {p.x - px * size.x, p.y - (1 - py) * size.y, p.x + (1 - px) * size.x, p.y + py * size.y};
    } else {
        // Rotation about the pivot: a circle around it holds every corner.
        float r = std::sqrt(size.x * size.x + size.y * size.y);
        out = {p.x - r, p.y - r, p.x + r, p.y + r};
    }
    return true;
}

void SpriteRenderer::draw(const CameraView& view) {
    const auto& s = sprite();
    if (!s) return;
    const Transform& tr = transform();
    Vec3 p = tr.position();
    Vec3 sc = tr.lossyScale();
    auto mat = material();
    const Material* m = mat.get();
    float ppu = view.pixelsPerUnit;
    Vec2 pivotScreen = view.toScreen({p.x, p.y});
    bool fx = flipX_ != (sc.x < 0), fy = flipY_ != (sc.y < 0);

    if (drawMode_ == DrawMode::Simple) {
        float w = float(s->rect().w) / s->pixelsPerUnit() * std::fabs(sc.x) * ppu;
        float h = float(s->rect().h) / s->pixelsPerUnit() * std::fabs(sc.y) * ppu;
        float px = (fx ? 1 - s->pivot().x : s->pivot().x) * w;
        float py = (fy ? 1 - s->pivot().y : s->pivot().y) * h;
        RectF dst{pivotScreen.x - px, pivotScreen.y - py, w, h};
        view.graphics->drawTexture(*s->texture(), s->rect(), dst, color_, -tr.rotation(), {px, py}, fx, fy, m);
        return;
    }

    // Tiled: repeat the sprite over the area, shifted by the fractional texture offset, clipped to
    // the area and to what the camera sees.
    float tileW = float(s->rect().w) / s->pixelsPerUnit() * std::fabs(sc.x);
    float tileH = float(s->rect().h) / s->pixelsPerUnit() * std::fabs(sc.y);
    if (tileW <= 0 || tileH <= 0) return;
    WorldBounds area;
    worldBounds(area);
    WorldBounds vis{std::max(area.minX, view.bounds.minX), std::max(area.minY, view.bounds.minY),
                    std::min(area.maxX, view.bounds.maxX), std::min(area.maxY, view.bounds.maxY)};
    if (vis.minX >= vis.maxX || vis.minY >= vis.maxY) return;
    float ox = textureOffset_.x - std::floor(textureOffset_.x);
    float oy = textureOffset_.y - std::floor(textureOffset_.y);
    // Tile grid origin: the area's left edge moved left by the offset (texture u grows to the right),
    // rows start at the area's bottom edge moved down by the offset.
    float gx = area.minX - ox * tileW, gy = area.minY - oy * tileH;
    int i0 = int(std::floor((vis.minX - gx) / tileW)), i1 = int(std::ceil((vis.maxX - gx) / tileW));
    int j0 = int(std::floor((vis.minY - gy) / tileH)), j1 = int(std::ceil((vis.maxY - gy) / tileH));
    RectI r = s->rect();
    for (int j = j0; j < j1; ++j) {
        float y0 = gy + float(j) * tileH, y1 = y0 + tileH;
        float cy0 = std::max(y0, vis.minY), cy1 = std::min(y1, vis.maxY);
        if (cy0 >= cy1) continue;
        // Source rows: the top of the sprite is at y1.
        int sy0 = r.y + int(std::lround((y1 - cy1) / tileH * float(r.h)));
        int sy1 = r.y + int(std::lround((y1 - cy0) / tileH * float(r.h)));
        if (sy1 <= sy0) continue;
        for (int i = i0; i < i1; ++i) {
            float x0 = gx + float(i) * tileW, x1 = x0 + tileW;
            float cx0 = std::max(x0, vis.minX), cx1 = std::min(x1, vis.maxX);
            if (cx0 >= cx1) continue;
            int sx0 = r.x + int(std::lround((cx0 - x0) / tileW * float(r.w)));
            int sx1 = r.x + int(std::lround((cx1 - x0) / tileW * float(r.w)));
            if (sx1 <= sx0) continue;
            // Snap the cut to whole source pixels, so the draw is an exact enlargement.
            float ex0 = x0 + float(sx0 - r.x) / float(r.w) * tileW, ex1 = x0 + float(sx1 - r.x) / float(r.w) * tileW;
            float ey1 = y1 - float(sy0 - r.y) / float(r.h) * tileH, ey0 = y1 - float(sy1 - r.y) / float(r.h) * tileH;
            // Whole screen pixels: neighbouring repeats then share their edge at any zoom, where
            // independently rounded float edges would leave a one-pixel seam between them.
            Vec2 tl = view.toScreen({ex0, ey1}), br = view.toScreen({ex1, ey0});
            tl = {std::round(tl.x), std::round(tl.y)};
            br = {std::round(br.x), std::round(br.y)};
            if (br.x <= tl.x || br.y <= tl.y) continue;
            view.graphics->drawTexture(*s->texture(), {sx0, sy0, sx1 - sx0, sy1 - sy0}, {tl.x, tl.y, br.x - tl.x, br.y - tl.y},
                                       color_, 0, {}, false, false, m);
        }
    }
}

} // namespace eng
