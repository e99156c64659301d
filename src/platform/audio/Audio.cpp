/*
 * Starts sounds on one backend and keeps a record of each start. The constructor picks the
 * backend, joins the engine's systems and publishes the object through g_audio, where sources find
 * it. A play then goes through playVoice to the backend, and endFrame hands the backend the
 * frame's time.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/AudioBackends.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"

#include <algorithm>

namespace eng {
namespace {
Audio* g_audio = nullptr;
}

Audio::Audio(bool silent) : Audio(silent, Engine::current()) {}

Audio::Audio(bool silent, Engine& engine) : engine_(&engine) {
    if (!silent) {
        backend_ = makeSdlMixerBackend();
        if (!backend_) Log::warning("audio: playing silently");
    }
    if (!backend_) backend_ = makeSilentBackend();
    engine_->addSystem(this);
    g_audio = this;
}

// The engine may already be gone or replaced, so the system is taken out only while its own engine
// is current. A newer Audio keeps its place in g_audio.
Audio::~Audio() {
    if (Engine::exists() && &Engine::current() == engine_) engine_->removeSystem(this);
    if (g_audio == this) g_audio = nullptr;
    backend_.reset();
}

Audio* Audio::current() { return g_audio; }

void Audio::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    noteVolumes();
}

void Audio::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    noteVolumes();
}

void Audio::noteVolumes() { ++volumeGeneration_; }

// The record is written before the backend is asked, so a play that gets no voice (-1) counts too.
// Music has no channel number; 0 just says that the stream started.
int Audio::playVoice(AudioClip& clip, float volume, float pitch, bool loop, bool music) {
    PlayRecord r;
    r.clip = clip.name();
    r.volume = volume;
    r.pitch = pitch;
    r.loop = loop;
    r.music = music;
    r.frame = engine_->clock().frame;
    plays_.push_back(r);
    if (music) return backend_->playMusic(clip, volume, loop) ? 0 : -1;
    return backend_->play(clip, volume, pitch, loop);
}

int Audio::playCount(std::string_view clip) const {
    return int(std::count_if(plays_.begin(), plays_.end(), [&](const PlayRecord& r) { return r.clip == clip; }));
}

int Audio::audibleCount(std::string_view clip) const {
    return int(std::count_if(plays_.begin(), plays_.end(), [&](const PlayRecord& r) { return r.clip == clip && r.volume > 0; }));
}

const PlayRecord* Audio::lastPlay(std::string_view clip) const {
    for (auto it = plays_.rbegin(); it != plays_.rend(); ++it)
        if (it->clip == clip) return &*it;
    return nullptr;
}

// Unscaled time, because sound runs on in real time when game time is slowed.
void Audio::endFrame() { backend_->update(engine_->clock().unscaledDeltaTime); }

} // namespace eng
