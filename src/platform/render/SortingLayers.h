#pragma once
// The named table of sorting layers, back to front. Drawing order: sorting layer, then order in
// layer, then z (larger z is farther away and drawn first), then the order renderers were enabled.
// The default table is
//   Background, Default, <one per object layer name, in layer order, except Player, HidingZone, UI>,
//   Player, HidingZone, Front, UI
// so a sprite moved to "HidingZone" covers the player and "Front" covers the world.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class SortingLayers {
public:
    // Position in the table (the draw rank), -1 for an unknown name.
    static int rank(std::string_view name);
    static const std::vector<std::string>& names();
    // Replaces the table (a project may order its own); "Default" is added when missing.
    static void setNames(std::vector<std::string> names);
    static void resetToDefault();
};

} // namespace eng
