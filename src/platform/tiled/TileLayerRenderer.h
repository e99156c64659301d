#pragma once
// Draws the TileLayer on its object: only the cells inside each camera's view, every sprite placed
// by its pivot at its cell's bottom-left corner and mirrored within its own rectangle as the editor
// flips it (horizontal, vertical, diagonal), on the layer's sorting layer and order, with its
// opacity. The object's position and scale apply (rotation is not supported for tiles).
//
// Parallax: a factor below 1 makes the layer follow the camera by (1 - factor), so it seems
// farther away; 1 (the default) is fixed to the world. The map builder adds this next to every
// drawn TileLayer; it has no fields of its own.
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <vector>

namespace eng {

class TileLayer;

class TileLayerRenderer : public Drawable {
    ENG_COMPONENT(TileLayerRenderer)
public:
    bool worldBounds(WorldBounds& out) const override;
    bool cullBounds(WorldBounds& out) override;
    void draw(const CameraView& view) override;

    // Cells drawn in the last draw (tests, benchmarks).
    int lastCellsDrawn() const { return lastDrawn_; }

private:
    TileLayer* layer() const;
    // Sprites of the layer's frames, resolved once per frame table (nullptr: not found, logged once).
    void resolve(const TileLayer& tl);
    void syncSorting(const TileLayer& tl);

    mutable TileLayer* layer_ = nullptr;
    std::vector<std::shared_ptr<const Sprite>> sprites_;
    const void* resolvedFor_ = nullptr; // the frame table the sprites were made for
    size_t resolvedCount_ = 0;
    int reachX_ = 0, reachY_ = 0; // whole cells a sprite sticks out of its cell to the right / top
    int lastDrawn_ = 0;
};

} // namespace eng
