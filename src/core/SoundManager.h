#pragma once
// The one sound player of a scene: a looping music source and an effect source, and the static
// shortcuts every component plays its sounds through. The statics act on the scene's manager and
// do nothing without one; a missing clip plays nothing.
//
// SoundVolume is the effect source's volume and MusicVolume the music source's: the menus set them
// to 1 or 0 and to musicsGameVolume or 0 from the sound and music switches of GlobalValue. A
// one-shot is heard at SoundVolume x its own volume.
#include "core/IEventSounds.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class SoundManager : public eng::Component, public IEventSounds {
    ENG_COMPONENT(SoundManager)
public:
    using Clip = eng::Asset<eng::AudioClip>;

    static constexpr float musicSourceVolume = 0.5f;

    // The manager of the loaded scene, or nullptr.
    static SoundManager* Instance();

    Clip beginSoundInMainMenu;
    Clip musicsMenu;
    float musicMenuVolume = 0.5f;
    Clip musicsGame;
    float musicsGameVolume = 0.5f;
    Clip soundClick;
    Clip soundGamefinish;
    Clip soundGameover;
    Clip soundPause;
    Clip soundCheckpoint;

    // Made when the manager is created.
    eng::Ref<eng::AudioSource> musicAudio;
    eng::Ref<eng::AudioSource> soundFx;

    // One-shot on the effect source.
    static void PlaySfx(const Clip& clip);
    static void PlaySfx(const Clip& clip, float volume);
    // The music source switches to clip and plays it from its start, looping (also when it is the
    // clip already playing). A missing clip leaves the music as it is.
    static void PlayMusic(const Clip& clip);
    static void PlayMusic(const Clip& clip, float volume);
    static void Click();
    void ClickBut();
    // The current music from its beginning.
    static void ResetMusic();
    // Mutes or unmutes the music source; it keeps its place.
    static void PauseMusic(bool isPause);

    // 0 without a manager.
    static float MusicVolume();
    static void MusicVolume(float volume);
    static float SoundVolume();
    static void SoundVolume(float volume);

    // On the music source: set its clip (and volume) and play it. On any other source: a one-shot at
    // SoundVolume (x volume), so the sound switch silences every source played this way.
    static void PlaySound(const Clip& clip, eng::AudioSource* audioOut);
    static void PlaySound(const Clip& clip, eng::AudioSource* audioOut, float volume);

    // IEventSounds
    void PlayClick() override;
    void PlayGameOver(float volume) override;
    void PlayGameFinish(float volume) override;

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    void playOn(const Clip& clip, eng::AudioSource* audioOut, float volume, bool setVolume);
};
