#pragma once
// One path of a ChainCollider: its points in the object's local space, closed or open.
#include "platform/math/Vec2.h"

#include <vector>

namespace eng {

template <class T> class TypeBuilder;

struct ChainPath {
    std::vector<Vec2> points;
    bool loop = true;

    static void describe(TypeBuilder<ChainPath>& t);
};

} // namespace eng
