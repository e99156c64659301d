#pragma once
// What the level's flow needs of the player character. The Player component implements it;
// GameManager finds it in the scene, respawns copies of it and starts and stops it through this;
// the level manager kills it through it.
#include "core/PlayerState.h"

class ILevelPlayer {
public:
    virtual ~ILevelPlayer() = default;

    // isPlaying: the player obeys input and moves by itself.
    virtual void SetPlaying(bool isPlaying) = 0;
    // isJetPackAvailable and jetpackEnegry (0..100).
    virtual bool IsJetPackAvailable() const = 0;
    virtual void SetJetPackAvailable(bool available) = 0;
    virtual void SetJetpackEnergy(float energy) = 0;
    // The medium it moves in; SetupParameter applies the parameter set of the current one.
    virtual PlayerState GetPlayerState() const = 0;
    virtual void SetPlayerState(PlayerState state) = 0;
    virtual void SetupParameter() = 0;
    // Death: the player stops and plays its death; it stays in the scene until the respawn replaces
    // it. Only the level manager's KillPlayer calls it, which then lets GameManager take a life.
    virtual void Kill() = 0;
};
