#pragma once
// The base of every component the renderer draws in the world (sprites, lines, particles, world
// texts): sorting layer by name, order in layer, material, and visibility against the cameras.
// Enabled drawables of active objects are drawn; the rest are not.
#include "platform/render/Material.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"

#include <string>

namespace eng {

class RenderQueue;
struct CameraView;

// An axis-aligned box in world units.
struct WorldBounds {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool overlaps(const WorldBounds& o) const { return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY; }
};

class Drawable : public Component {
    ENG_COMPONENT(Drawable)
public:
    ~Drawable() override;
    const std::string& sortingLayerName() const { return sortingLayer_; }
    // Unknown names are drawn on "Default" (logged once per name).
    void setSortingLayer(const std::string& name);
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    int sortingRank() const;

    // The material drawn with; the default material when none is set.
    std::shared_ptr<Material> material() const;
    void setMaterial(std::shared_ptr<Material> material);
    void setMaterial(const std::string& name) { setMaterial(Material::loadAsset(name)); }

    // Seen by at least one camera in the last rendered frame.
    bool isVisible() const { return visible_; }

    // --- for the renderer ---
    // false when there is nothing to draw.
    virtual bool worldBounds(WorldBounds& out) const = 0;
    // The bounds used for culling each frame; renderers that can cache them override it.
    virtual bool cullBounds(WorldBounds& out) { return worldBounds(out); }
    virtual void draw(const CameraView& view) = 0;
    void setVisibleThisFrame(bool seen);
    size_t registryIndex = size_t(-1);
    uint64_t enableSerial = 0;

protected:
    void onEnable() override;
    void onDisable() override;

    // True once after the object or an ancestor moved, turned or scaled (drawables cache their
    // bounds on it, so culling a still level costs next to nothing).
    bool takeTransformChanged() {
        bool c = transformChanged_;
        transformChanged_ = false;
        return c;
    }

    std::string sortingLayer_ = "Default";
    int sortingOrder_ = 0;
    Asset<Material> materialAsset_;
    std::shared_ptr<Material> materialOverride_;
    bool visible_ = false;
    bool everSeen_ = false;
    struct Listener : SceneObject::TransformListener {
        Drawable* owner = nullptr;
        void onTransformChanged() override { owner->transformChanged_ = true; }
    };
    Listener listener_;
    bool listening_ = false;
    bool transformChanged_ = true;
    mutable int rankCache_ = -2;
    mutable std::string rankCacheName_;

    friend class RenderQueue;
};

} // namespace eng
