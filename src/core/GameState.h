#pragma once
// The state of the running level. Most gameplay components act only while it is Playing.
#include <cstdint>

enum class GameState : int32_t {
    Menu = 0,     // the manager was just created; the level is not running yet
    Playing = 1,
    GameOver = 2, // after every death, not only the last life
    Success = 3,  // the level is finished; final for the scene
    Pause = 4,
    Waiting = 5,  // a boss intro holds the level
};
