#include "platform/tiled/TileLayerRenderer.h"

#include "platform/render/Camera.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/tiled/TileLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

void TileLayerRenderer::describe(TypeBuilder<TileLayerRenderer>& t) { t.base<Drawable>(); }
ENG_REGISTER_COMPONENT(TileLayerRenderer)

TileLayer* TileLayerRenderer::layer() const {
    if (!layer_) layer_ = gameObject().getComponent<TileLayer>();
    return layer_;
}

void TileLayerRenderer::resolve(const TileLayer& tl) {
    const auto& frames = tl.frames();
    if (resolvedFor_ == frames.data() && resolvedCount_ == frames.size()) return;
    resolvedFor_ = frames.data();
    resolvedCount_ = frames.size();
    sprites_.clear();
    reachX_ = reachY_ = 0;
    for (const std::string& name : frames) {
        std::shared_ptr<const Sprite> s = Sprite::loadAsset(name); // logs a missing frame
        if (s) {
            Vec2 size = s->worldSize();
            // Larger tiles stick out up and right of their cell; the view test must reach back for them.
            reachX_ = std::max(reachX_, int(std::ceil(size.x)) - 1);
            reachY_ = std::max(reachY_, int(std::ceil(size.y)) - 1);
        }
        sprites_.push_back(std::move(s));
    }
}

void TileLayerRenderer::syncSorting(const TileLayer& tl) {
    if (tl.sortingLayer != sortingLayerName()) setSortingLayer(tl.sortingLayer);
    if (tl.order != sortingOrder()) setSortingOrder(tl.order);
}

bool TileLayerRenderer::worldBounds(WorldBounds& out) const {
    const TileLayer* tl = layer();
    if (!tl || tl->width() <= 0 || tl->height() <= 0 || tl->frames().empty()) return false;
    if (tl->parallax.x != 1 || tl->parallax.y != 1) {
        // Where a parallax layer shows depends on the camera: let every camera try it.
        constexpr float big = std::numeric_limits<float>::max() / 4;
        out = {-big, -big, big, big};
        return true;
    }
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    float x0 = p.x, x1 = p.x + float(tl->width() + reachX_) * s.x;
    float y0 = p.y, y1 = p.y + float(tl->height() + reachY_) * s.y;
    out = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    return true;
}

bool TileLayerRenderer::cullBounds(WorldBounds& out) {
    TileLayer* tl = layer();
    if (!tl) return false;
    syncSorting(*tl);
    resolve(*tl);
    return worldBounds(out);
}

void TileLayerRenderer::draw(const CameraView& view) {
    lastDrawn_ = 0;
    TileLayer* tl = layer();
    if (!tl || tl->opacity <= 0) return;
    resolve(*tl);
    Vec3 p = transform().position();
    Vec3 sc = transform().lossyScale();
    if (sc.x == 0 || sc.y == 0) return;
    // The layer's origin, shifted along with the camera for parallax.
    Vec2 origin{p.x + view.center.x * (1 - tl->parallax.x), p.y + view.center.y * (1 - tl->parallax.y)};
    auto toLocal = [&](float wx, float wy) { return Vec2{(wx - origin.x) / sc.x, (wy - origin.y) / sc.y}; };
    Vec2 a = toLocal(view.bounds.minX, view.bounds.minY), b = toLocal(view.bounds.maxX, view.bounds.maxY);
    Vec2 lo{std::min(a.x, b.x) - float(reachX_), std::min(a.y, b.y) - float(reachY_)};
    Vec2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    int x0, y0, x1, y1;
    if (!tl->cellRange(lo, hi, x0, y0, x1, y1)) return;

    auto mat = material();
    const Material* m = mat.get();
    Color tint{1, 1, 1, std::min(1.0f, tl->opacity)};
    bool mirrorX = sc.x < 0, mirrorY = sc.y < 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            TileLayer::Cell c = tl->cell(x, y);
            if (c.frame < 0 || size_t(c.frame) >= sprites_.size()) continue;
            const Sprite* s = sprites_[size_t(c.frame)].get();
            if (!s) continue;
            // The tile's image, unrotated, in screen pixels, its pivot on the cell's bottom-left corner
            // (tile art has it there). Edges are snapped to whole pixels from world positions, so
            // neighbouring cells share their edge at any zoom and no seam shows between them.
            Vec2 size = s->worldSize();
            float ux = float(x) - s->pivot().x * size.x;
            float uy = float(y) - (1 - s->pivot().y) * size.y;
            Vec2 a = view.toScreen({origin.x + ux * sc.x, origin.y + uy * sc.y});
            Vec2 b = view.toScreen({origin.x + (ux + size.x) * sc.x, origin.y + (uy + size.y) * sc.y});
            float left = std::round(std::min(a.x, b.x)), right = std::round(std::max(a.x, b.x));
            float top = std::round(std::min(a.y, b.y)), bottom = std::round(std::max(a.y, b.y));
            float w = right - left, h = bottom - top;
            if (w <= 0 || h <= 0) continue;
            bool fx = c.flipX != mirrorX, fy = c.flipY != mirrorY;
            if (!c.flipDiagonal) {
                view.graphics->drawTexture(*s->texture(), s->rect(), {left, top, w, h}, tint, 0, {}, fx, fy, m);
            } else {
                // The editor's diagonal flip swaps the image's x and y: a vertical mirror, then a quarter
                // turn clockwise. Later horizontal / vertical flips become vertical / horizontal ones
                // before the turn. The turned image fills the same screen box (square tiles).
                bool sx = fy, sy = !fx;
                float cx = left + w * 0.5f, cy = top + h * 0.5f;
                RectF dst{cx - h * 0.5f, cy - w * 0.5f, h, w};
                view.graphics->drawTexture(*s->texture(), s->rect(), dst, tint, 90, {h * 0.5f, w * 0.5f}, sx, sy, m);
            }
            ++lastDrawn_;
        }
}

} // namespace eng
