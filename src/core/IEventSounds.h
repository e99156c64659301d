#pragma once
// The scene's sound manager as game flow uses it: the sounds of the level's events and the button
// click, each played once on the effect source (volume scales the effect volume).
class IEventSounds {
public:
    virtual ~IEventSounds() = default;

    virtual void PlayClick() = 0;
    virtual void PlayGameOver(float volume) = 0;
    virtual void PlayGameFinish(float volume) = 0;
};
