#pragma once
// The game events GameManager broadcasts to its registered listeners, in registration order.
// Most listeners care about a few events only, so every operation defaults to doing nothing.
// Listeners are components: the manager holds them by weak reference, and one whose object is
// destroyed leaves the list with it.
class IListener {
public:
    virtual ~IListener() = default;

    virtual void IPlay() {}           // the level starts
    virtual void ISuccess() {}        // the level is finished
    virtual void IPause() {}
    virtual void IUnPause() {}
    virtual void IGameOver() {}       // the player died (every death)
    virtual void IOnRespawn() {}      // a new player stands at the checkpoint
    virtual void IOnStopMovingOn() {} // the stop-time power-up starts
    virtual void IOnStopMovingOff() {}
};
