#include "platform/scene/Layers.h"

#include <array>

namespace eng {
namespace {

// Layer 10 holds the bodies that the player may stand on but not walk into; the player's
// controller adds and removes it from its vertical mask by number.
constexpr std::array<std::string_view, Layers::Count> kNames = {
    "Default",  "Player",     "Enemy",  "Ground", "Platform", "HidingZone", "IgnoreAll", "Ladder",
    "Trigger",  "Projectile", "Monster", "Water", "UI",       "Box",        "Item",      "Deadly",
    "Effect",   "Camera",     "",       "",       "",         "",           "",          "",
    "",         "",           "",       "",       "",         "",           "",          "",
};

} // namespace

int Layers::byName(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < Count; ++i)
        if (kNames[i] == name) return i;
    return -1;
}

std::string_view Layers::name(int layer) {
    if (layer < 0 || layer >= Count) return {};
    return kNames[layer];
}

LayerMask Layers::mask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (auto n : names) {
        int i = byName(n);
        if (i >= 0) m.value |= 1u << i;
    }
    return m;
}

} // namespace eng
