#pragma once
// The project's table of 32 object layers. Names are what scene files, masks and game code use.
#include "platform/scene/LayerMask.h"

#include <initializer_list>
#include <string_view>

namespace eng {

class Layers {
public:
    static constexpr int Count = 32;

    // -1 when no layer has that name.
    static int byName(std::string_view name);
    // "" for an unnamed layer or an index out of range.
    static std::string_view name(int layer);
    // Unknown names are skipped (callers validating content use byName first).
    static LayerMask mask(std::initializer_list<std::string_view> names);
};

} // namespace eng
