#pragma once
// Something the player touches: the player calls OnTrigger on every object whose trigger it enters
// (coins, checkpoints, the finish flag, monster triggers).
class ITriggerPlayer {
public:
    virtual ~ITriggerPlayer() = default;

    virtual void OnTrigger() = 0;
};
