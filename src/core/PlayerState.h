#pragma once
// The medium the player character moves in; it picks the player's parameter set.
#include <cstdint>

enum class PlayerState : int32_t {
    Ground = 0,
    Water = 1,
    Jetpack = 2,
};
