/*
 * Keeps one process-wide ordered list of names, built from the object layers on first use. A
 * name's index is its draw rank, so replacing the list changes the ranks returned afterwards.
 */
#include "platform/render/SortingLayers.h"

#include "platform/scene/Layers.h"

#include <algorithm>

namespace eng {
namespace {
std::vector<std::string> defaultNames() {
    std::vector<std::string> n = {"Background", "Default"};
    for (int i = 0; i < Layers::Count; ++i) {
        std::string name(Layers::name(i));
        // These names get fixed places at the ends of the table; a second copy would never be
        // found, since rank() returns the first match.
        if (name.empty() || name == "Default" || name == "Player" || name == "HidingZone" || name == "UI") continue;
        n.push_back(name);
    }
    for (const char* tail : {"Player", "HidingZone", "Front", "UI"}) n.emplace_back(tail);
    return n;
}
std::vector<std::string>& table() {
    static std::vector<std::string> t = defaultNames();
    return t;
}
} // namespace

int SortingLayers::rank(std::string_view name) {
    auto& t = table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == name) return int(i);
    return -1;
}

const std::vector<std::string>& SortingLayers::names() { return table(); }

void SortingLayers::setNames(std::vector<std::string> names) {
    // A missing "Default" becomes rank 0 and moves the given names up by one.
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
    table() = std::move(names);
}

void SortingLayers::resetToDefault() { table() = defaultNames(); }

} // namespace eng
