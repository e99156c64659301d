/*
 * Names the nine alignments and pairs each value with its text for code that reads EnumNames.
 */
#pragma once
// Where a text sits in its box.
#include "platform/scene/FieldTraits.h"

namespace eng {

// The order matters: TextLayout takes value % 3 as the column and value / 3 as the row, so
// LowerCenter, 7, gives column 1, row 2.
enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

} // namespace eng

template <> struct eng::EnumNames<eng::TextAlign> {
    static constexpr std::pair<const char*, eng::TextAlign> values[] = {
        {"UpperLeft", eng::TextAlign::UpperLeft},     {"UpperCenter", eng::TextAlign::UpperCenter},
        {"UpperRight", eng::TextAlign::UpperRight},   {"MiddleLeft", eng::TextAlign::MiddleLeft},
        {"MiddleCenter", eng::TextAlign::MiddleCenter}, {"MiddleRight", eng::TextAlign::MiddleRight},
        {"LowerLeft", eng::TextAlign::LowerLeft},     {"LowerCenter", eng::TextAlign::LowerCenter},
        {"LowerRight", eng::TextAlign::LowerRight}};
};
