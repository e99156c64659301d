/*
 * Routes sound requests to two audio sources that the manager adds to its own object on creation.
 * The static calls look the manager up through a shared slot, and everything that starts a clip
 * ends in playOn. That method compares the given source with the stored ones to choose between
 * replacing the music and layering a one-shot. Volume and mute calls go straight to the sources
 * and do nothing, or return 0, while the manager or its source is absent.
 */
#include "core/SoundManager.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeBuilder.h"

namespace {

eng::Ref<SoundManager>& instanceSlot() {
    static eng::Ref<SoundManager> instance;
    return instance;
}

} // namespace

void SoundManager::describe(eng::TypeBuilder<SoundManager>& t) {
    t.field("beginSoundInMainMenu", &SoundManager::beginSoundInMainMenu);
    t.field("musicsMenu", &SoundManager::musicsMenu);
    t.field("musicMenuVolume", &SoundManager::musicMenuVolume);
    t.field("musicsGame", &SoundManager::musicsGame);
    t.field("musicsGameVolume", &SoundManager::musicsGameVolume);
    t.field("soundClick", &SoundManager::soundClick);
    t.field("soundGamefinish", &SoundManager::soundGamefinish);
    t.field("soundGameover", &SoundManager::soundGameover);
    t.field("soundPause", &SoundManager::soundPause);
    t.field("soundCheckpoint", &SoundManager::soundCheckpoint);
    t.call("ClickBut", &SoundManager::ClickBut);
}
ENG_REGISTER_COMPONENT(SoundManager)

SoundManager* SoundManager::Instance() { return instanceSlot().get(); }

void SoundManager::onCreate() {
    // The manager created last takes over the slot, and the statics act on that one from then on.
    instanceSlot() = this;
    // Run-time additions: a spawned copy of this object makes its own in its onCreate.
    auto& music = gameObject().addComponent<eng::AudioSource>();
    music.music = true;
    music.loop = true;
    music.volume = musicSourceVolume;
    // playOn recognises the music and effect sources by comparing pointers with these two
    // references, so both must be set before a sound is played.
    musicAudio = &music;
    soundFx = &gameObject().addComponent<eng::AudioSource>();
}

// Replaces the starting volume from onCreate with musicsGameVolume, but only if musicsGame has a
// clip: playOn returns before touching the volume otherwise.
void SoundManager::onFirstFrame() { PlayMusic(musicsGame, musicsGameVolume); }

// ---------------------------------------------------------------- the shortcuts

void SoundManager::PlaySfx(const Clip& clip) { PlaySfx(clip, 1); }

void SoundManager::PlaySfx(const Clip& clip, float volume) {
    if (SoundManager* s = Instance()) s->playOn(clip, s->soundFx.get(), volume, false);
}

void SoundManager::PlayMusic(const Clip& clip) {
    // The 1 has no effect here: with setVolume false the music branch ignores volume, so the new
    // clip plays at whatever level the source already has.
    if (SoundManager* s = Instance()) s->playOn(clip, s->musicAudio.get(), 1, false);
}

void SoundManager::PlayMusic(const Clip& clip, float volume) {
    if (SoundManager* s = Instance()) s->playOn(clip, s->musicAudio.get(), volume, true);
}

void SoundManager::Click() {
    if (SoundManager* s = Instance()) PlaySfx(s->soundClick);
}

void SoundManager::ClickBut() { Click(); }

void SoundManager::ResetMusic() {
    SoundManager* s = Instance();
    if (!s || !s->musicAudio) return;
    // play() starts from the beginning, also while the music already plays.
    s->musicAudio->play();
}

void SoundManager::PauseMusic(bool isPause) {
    SoundManager* s = Instance();
    if (s && s->musicAudio) s->musicAudio->setMute(isPause);
}

float SoundManager::MusicVolume() {
    SoundManager* s = Instance();
    return s && s->musicAudio ? s->musicAudio->volume : 0;
}

void SoundManager::MusicVolume(float volume) {
    SoundManager* s = Instance();
    if (s && s->musicAudio) s->musicAudio->setVolume(volume);
}

float SoundManager::SoundVolume() {
    SoundManager* s = Instance();
    return s && s->soundFx ? s->soundFx->volume : 0;
}

void SoundManager::SoundVolume(float volume) {
    SoundManager* s = Instance();
    if (s && s->soundFx) s->soundFx->setVolume(volume);
}

void SoundManager::PlaySound(const Clip& clip, eng::AudioSource* audioOut) {
    if (SoundManager* s = Instance()) s->playOn(clip, audioOut, 1, false);
}

void SoundManager::PlaySound(const Clip& clip, eng::AudioSource* audioOut, float volume) {
    if (SoundManager* s = Instance()) s->playOn(clip, audioOut, volume, true);
}

// The meaning of volume depends on the source. On the music source it becomes the source's lasting
// volume, and only when setVolume is true; on other sources it scales this one clip and setVolume
// is not looked at.
void SoundManager::playOn(const Clip& clip, eng::AudioSource* audioOut, float volume, bool setVolume) {
    auto c = clip.get();
    // A missing clip plays nothing and leaves the music as it is; a switched-off source plays nothing.
    if (!c || !audioOut || !audioOut->isActiveAndEnabled()) return;
    if (audioOut == musicAudio.get()) {
        audioOut->setClip(c);
        if (setVolume) audioOut->setVolume(volume);
        audioOut->play();
        return;
    }
    // The effect source's own volume is SoundVolume already; any other source gets it as a scale.
    const float scale = audioOut == soundFx.get() ? volume : SoundVolume() * volume;
    // With SoundVolume 0.5 and volume 0.4, another source gets the scale 0.2, while the effect
    // source gets 0.4 and applies its own 0.5 itself. Multiplying by SoundVolume for both would
    // count it twice on the effect source.
    audioOut->playOneShot(c, scale);
}

// ---------------------------------------------------------------- IEventSounds

void SoundManager::PlayClick() { playOn(soundClick, soundFx.get(), 1, false); }
// Plays on this object's own effect source instead of going through Instance(). The volume still
// counts although setVolume is false, because it travels as the one-shot's scale.
void SoundManager::PlayGameOver(float volume) { playOn(soundGameover, soundFx.get(), volume, false); }
void SoundManager::PlayGameFinish(float volume) { playOn(soundGamefinish, soundFx.get(), volume, false); }
