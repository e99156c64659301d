#pragma once
// The contract of an audio backend (SDL2_mixer, or the silent one of headless runs).
#include "platform/audio/AudioClip.h"

namespace eng {

// What a backend does; one voice = one mixer channel or the music stream.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool silent() const = 0;
    // Returns a voice id (>= 0) or -1 when nothing can play.
    virtual int play(AudioClip& clip, float volume, float pitch, bool loop) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void setPitch(int voice, float pitch) = 0;
    virtual void stop(int voice) = 0;
    virtual void pause(int voice, bool paused) = 0;
    virtual bool playing(int voice) const = 0;
    // The music stream: one at a time.
    virtual bool playMusic(AudioClip& clip, float volume, bool loop) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic(bool paused) = 0;
    virtual bool musicPlaying() const = 0;
    // Once a frame with the frame's real time (the silent backend ends its voices by it).
    virtual void update(float /*dt*/) {}
};

} // namespace eng
