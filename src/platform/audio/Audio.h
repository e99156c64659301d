#pragma once
// The audio service (an EngineSystem) over one backend: the SDL2_mixer backend plays through the
// sound device; the silent backend (headless runs) plays nothing and records every play, so a test
// can ask what played, how often and how loud. Bus volumes: effects (every channel) and music.
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/EngineSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;

struct PlayRecord {
    std::string clip;
    float volume = 0;   // effective gain at the start (0 = silent)
    float pitch = 1;
    bool loop = false;
    bool music = false;
    uint64_t frame = 0;
};

class Audio : public EngineSystem {
public:
    // silent: the recording backend (headless). Otherwise SDL2_mixer, falling back to silent (logged)
    // when no audio device opens.
    explicit Audio(bool silent);
    Audio(bool silent, Engine& engine);
    ~Audio() override;

    static Audio* current();
    AudioBackend& backend() { return *backend_; }
    bool silent() const { return backend_->silent(); }

    float effectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float v);
    float musicVolume() const { return musicVolume_; }
    void setMusicVolume(float v);

    // Every play so far (both backends keep it; tests read it).
    const std::vector<PlayRecord>& plays() const { return plays_; }
    int playCount(std::string_view clip) const;
    // Plays of the clip that could be heard (gain above 0).
    int audibleCount(std::string_view clip) const;
    const PlayRecord* lastPlay(std::string_view clip) const;
    void clearRecords() { plays_.clear(); }

    // Used by AudioSource.
    int playVoice(AudioClip& clip, float volume, float pitch, bool loop, bool music);
    void noteVolumes(); // bus volume changed: sources resend their volume
    uint64_t volumeGeneration() const { return volumeGeneration_; }

    void endFrame() override;

private:
    Engine* engine_ = nullptr;
    std::unique_ptr<AudioBackend> backend_;
    float effectsVolume_ = 1, musicVolume_ = 1;
    uint64_t volumeGeneration_ = 1;
    std::vector<PlayRecord> plays_;
};

} // namespace eng
