/*
 * Lets a component play its clip on a voice of the current Audio and keeps that voice in step with
 * the component's fields. play stores the voice id in channel_, and the other controls act through
 * it; afterUpdate compares the fields with the values last sent and passes on the differences. All
 * music sources share one stream, so g_musicOwner decides whose commands may reach it.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>

namespace eng {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clipAsset);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("mute", &AudioSource::mute);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("music", &AudioSource::music);
    t.call("Play", &AudioSource::play);
    t.call("Stop", &AudioSource::stop);
}
ENG_REGISTER_COMPONENT(AudioSource)

namespace {
// The one source that owns the music stream (the last to play on it).
const AudioSource* g_musicOwner = nullptr;
}

// Until setClip is called the asset field is read afresh, so a changed clipAsset takes effect;
// afterwards clip_ wins, even when it is null.
std::shared_ptr<AudioClip> AudioSource::clip() const {
    if (!clipResolved_) return clipAsset.get();
    return clip_;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
    clip_ = std::move(c);
    clipResolved_ = true;
}

void AudioSource::setClip(const std::string& name) {
    clipAsset = Asset<AudioClip>(name);
    clip_ = clipAsset.get();
    clipResolved_ = true;
}

// The scale has no upper limit, so the result can pass 1: volume 1 x scale 2 x bus 0.8 = 1.6.
// Callers cap it at 1 before it goes to the backend.
float AudioSource::effectiveVolume(float scale) const {
    if (mute) return 0;
    Audio* a = Audio::current();
    float bus = a ? (music ? a->musicVolume() : a->effectsVolume()) : 1;
    return std::clamp(volume, 0.0f, 1.0f) * std::max(0.0f, scale) * bus;
}

void AudioSource::play() {
    Audio* a = Audio::current();
    auto c = clip();
    if (!a || !c) return; // a missing clip plays nothing
    // Comes after the checks, so a missing clip leaves the current sound running, and before the
    // new voice, whose id would otherwise overwrite the only handle to the old one.
    stop();
    float v = effectiveVolume();
    channel_ = a->playVoice(*c, std::min(v, 1.0f), pitch, loop, music);
    if (music) g_musicOwner = this;
    paused_ = false;
    // Remembered uncapped, as afterUpdate compares it with an uncapped value.
    sentVolume_ = v;
    sentPitch_ = pitch;
}

void AudioSource::stop() {
    Audio* a = Audio::current();
    if (!a) return;
    if (music) {
        // A source that lost the stream to a later one must not silence its successor; it only
        // resets its own state.
        if (g_musicOwner == this) {
            a->backend().stopMusic();
            g_musicOwner = nullptr;
        }
    } else if (channel_ >= 0) {
        a->backend().stop(channel_);
    }
    channel_ = -1;
    paused_ = false;
}

void AudioSource::pause() {
    Audio* a = Audio::current();
    if (!a || !isPlaying()) return;
    if (music) a->backend().pauseMusic(true);
    else a->backend().pause(channel_, true);
    paused_ = true;
}

void AudioSource::unpause() {
    Audio* a = Audio::current();
    if (!a || !paused_) return;
    if (music) a->backend().pauseMusic(false);
    else a->backend().pause(channel_, false);
    paused_ = false;
}

// For music, channel_ only tells that a play was started; ownership and the stream's state decide
// the rest.
bool AudioSource::isPlaying() const {
    Audio* a = Audio::current();
    if (!a || channel_ < 0) return false;
    if (music) return g_musicOwner == this && a->backend().musicPlaying();
    return a->backend().playing(channel_);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    Audio* a = Audio::current();
    if (!a || !c) return;
    // The voice id is not kept, so stop, pause and later volume changes do not reach a one-shot.
    a->playVoice(*c, std::min(effectiveVolume(volumeScale), 1.0f), pitch, false, false);
}

void AudioSource::setVolume(float v) {
    volume = v;
    afterUpdate();
}

void AudioSource::setMute(bool m) {
    mute = m;
    afterUpdate();
}

void AudioSource::setPitch(float p) {
    pitch = p;
    afterUpdate();
}

void AudioSource::afterUpdate() {
    // Fields may be written directly by game code; send what changed to the playing voice.
    Audio* a = Audio::current();
    if (!a || channel_ < 0) return;
    // The bus volume is part of this value, so a change of bus volume is found here as well.
    float v = effectiveVolume();
    if (v != sentVolume_) {
        if (music) {
            if (g_musicOwner == this) a->backend().setMusicVolume(std::min(v, 1.0f));
        } else {
            a->backend().setVolume(channel_, std::min(v, 1.0f));
        }
        sentVolume_ = v;
    }
    if (pitch != sentPitch_ && !music) {
        a->backend().setPitch(channel_, pitch);
        sentPitch_ = pitch;
    }
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

// The pointer must not outlive the source: a later one at the same address would pass for the
// owner.
void AudioSource::onDestroy() {
    if (g_musicOwner == this) g_musicOwner = nullptr;
}

} // namespace eng
