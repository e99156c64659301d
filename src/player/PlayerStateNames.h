/*
 * Pairs the listed PlayerState values with their text names in a compile-time table, exposed
 * through the engine's EnumNames template.
 */
#pragma once
// PlayerState as scene files spell it.
#include "core/PlayerState.h"
#include "platform/scene/FieldTraits.h"

template <> struct eng::EnumNames<PlayerState> {
    static constexpr std::pair<const char*, PlayerState> values[] = {
        {"Ground", PlayerState::Ground}, {"Water", PlayerState::Water}, {"Jetpack", PlayerState::Jetpack}};
};
