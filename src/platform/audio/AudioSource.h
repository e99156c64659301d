#pragma once
// A component that plays sounds: its clip (looping or once), one-shots of any clip at a volume
// scale, volume (changeable while playing), mute, pitch (1 = normal; the SDL mixer resamples), and
// `music` to play on the single music stream instead of a mixer channel. Effective volume =
// volume x scale x the bus volume (Audio::effectsVolume or musicVolume), 0 while muted.
// File fields: clip, volume, pitch, loop, mute, playOnAwake, music.
#include "platform/audio/AudioClip.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"

#include <memory>

namespace eng {

class AudioSource : public Component {
    ENG_COMPONENT(AudioSource)
public:
    Asset<AudioClip> clipAsset;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    bool music = false;

    std::shared_ptr<AudioClip> clip() const;
    void setClip(std::shared_ptr<AudioClip> clip);
    void setClip(const std::string& name);

    // Plays the clip from its start (restarting it when it plays already).
    void play();
    void stop();
    void pause();
    void unpause();
    bool isPlaying() const;
    // A clip once over whatever plays, at volume x volumeScale. A missing clip plays nothing.
    void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    void setVolume(float v);
    void setMute(bool m);
    void setPitch(float p);
    float effectiveVolume(float scale = 1) const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void afterUpdate() override;

private:
    std::shared_ptr<AudioClip> clip_;
    bool clipResolved_ = false;
    int channel_ = -1; // the backend's voice playing the clip, -1 for none
    bool paused_ = false;
    float sentVolume_ = -1, sentPitch_ = -1;
};

} // namespace eng
