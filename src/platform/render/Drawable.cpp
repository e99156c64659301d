/*
 * Keeps the lists of drawables and cameras that rendering works from, and the base behaviour that
 * enters a drawable in its list. Enabling registers the drawable and starts listening for
 * transform changes, and disabling undoes both. Each drawable stores its own position in the list,
 * so registering twice is harmless and removal needs no search, but the list keeps no order.
 */
#include "platform/render/Drawable.h"

#include "platform/log/Log.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/SortingLayers.h"
#include "platform/scene/TypeBuilder.h"

#include <set>

namespace eng {

std::vector<Drawable*>& RenderQueue::drawables() {
    static std::vector<Drawable*> d;
    return d;
}
std::vector<Camera*>& RenderQueue::cameras() {
    static std::vector<Camera*> c;
    return c;
}
uint64_t RenderQueue::nextSerial() {
    static uint64_t n = 0;
    return ++n;
}
void RenderQueue::add(Drawable& d) {
    if (d.registryIndex != size_t(-1)) return;
    auto& v = drawables();
    d.registryIndex = v.size();
    // A fresh serial on each add records the order of enabling, which list positions lose.
    d.enableSerial = nextSerial();
    v.push_back(&d);
}
void RenderQueue::remove(Drawable& d) {
    if (d.registryIndex == size_t(-1)) return;
    auto& v = drawables();
    size_t i = d.registryIndex;
    // The last entry fills the gap: removing index 1 of 4 moves entry 3 to 1. When d is itself the
    // last, this is a self-assignment, so its index must be reset after this step.
    v[i] = v.back();
    v[i]->registryIndex = i;
    v.pop_back();
    d.registryIndex = size_t(-1);
}

void Drawable::describe(TypeBuilder<Drawable>& t) {
    t.field("sortingLayer", &Drawable::sortingLayer_);
    t.field("sortingOrder", &Drawable::sortingOrder_);
    t.field("material", &Drawable::materialAsset_);
}
ENG_REGISTER_COMPONENT(Drawable)

void Drawable::setSortingLayer(const std::string& name) { sortingLayer_ = name; }

int Drawable::sortingRank() const {
    // -2 means not looked up yet. Comparing names also catches a layer written straight to the
    // field.
    if (rankCache_ == -2 || rankCacheName_ != sortingLayer_) {
        rankCacheName_ = sortingLayer_;
        rankCache_ = SortingLayers::rank(sortingLayer_);
        if (rankCache_ < 0) {
            static std::set<std::string> warned;
            if (warned.insert(sortingLayer_).second)
                Log::warning("'{}': unknown sorting layer '{}', drawn on Default", name(), sortingLayer_);
            rankCache_ = SortingLayers::rank("Default");
        }
    }
    return rankCache_;
}

std::shared_ptr<Material> Drawable::material() const {
    // An override wins over the asset; setting a null one brings the asset back.
    if (materialOverride_) return materialOverride_;
    if (auto m = materialAsset_.get()) return m;
    return Material::defaultMaterial();
}

void Drawable::setMaterial(std::shared_ptr<Material> material) {
    materialOverride_ = std::move(material);
}

void Drawable::setVisibleThisFrame(bool seen) {
    bool was = visible_;
    visible_ = seen;
    everSeen_ = everSeen_ || seen;
    (void)was;
}

void Drawable::onEnable() {
    RenderQueue::add(*this);
    if (!listening_) {
        listener_.owner = this;
        gameObject().addTransformListener(&listener_);
        listening_ = true;
    }
    // Moves made while not listening went unnoticed, so cached bounds must be taken as stale.
    transformChanged_ = true;
}
void Drawable::onDisable() {
    RenderQueue::remove(*this);
    visible_ = false;
    if (listening_) {
        gameObject().removeTransformListener(&listener_);
        listening_ = false;
    }
}

} // namespace eng

namespace eng {
Drawable::~Drawable() { RenderQueue::remove(*this); }
} // namespace eng
