// The headless backend: nothing is heard; voices last their clip's length in frame time, so
// "is it still playing" answers the same as with sound.
#include "platform/audio/AudioBackends.h"

#include <vector>

namespace eng {
namespace {

// Keeps one entry per effect play and uses its index as the voice id. Entries are never removed,
// so an old id cannot come to mean a newer sound.
class SilentBackend : public AudioBackend {
public:
    bool silent() const override { return true; }
    int play(AudioClip& clip, float volume, float pitch, bool loop) override {
        (void)volume;
        Voice v;
        // Seconds left at this pitch: a 2 second clip at pitch 0.5 lasts 4. The floor of 0.01
        // avoids dividing by zero or a negative pitch. An unknown length gives 0, so the voice
        // ends at the next update unless paused.
        v.left = loop ? -1 : (clip.length() > 0 ? clip.length() / (pitch > 0.01f ? pitch : 0.01f) : 0);
        v.alive = true;
        voices_.push_back(v);
        return int(voices_.size() - 1);
    }
    void setVolume(int, float) override {}
    void setPitch(int, float) override {}
    void stop(int voice) override {
        if (valid(voice)) voices_[size_t(voice)].alive = false;
    }
    void pause(int voice, bool paused) override {
        if (valid(voice)) voices_[size_t(voice)].paused = paused;
    }
    bool playing(int voice) const override { return valid(voice) && voices_[size_t(voice)].alive; }
    bool playMusic(AudioClip&, float, bool loop) override {
        music_ = true;
        musicLoop_ = loop;
        return true;
    }
    void setMusicVolume(float) override {}
    void stopMusic() override { music_ = false; }
    void pauseMusic(bool paused) override { musicPaused_ = paused; }
    bool musicPlaying() const override { return music_; }
    void update(float dt) override {
        for (auto& v : voices_)
            if (v.alive && !v.paused && v.left >= 0) {
                v.left -= dt;
                if (v.left <= 0) v.alive = false;
            }
    }

private:
    struct Voice {
        float left = 0; // seconds, -1 = looping
        bool alive = false, paused = false;
    };
    // Ids come straight from callers, so -1 from a failed play must be turned away before
    // indexing.
    bool valid(int voice) const { return voice >= 0 && size_t(voice) < voices_.size(); }
    std::vector<Voice> voices_;
    bool music_ = false, musicLoop_ = false, musicPaused_ = false;
};

} // namespace

std::unique_ptr<AudioBackend> makeSilentBackend() { return std::make_unique<SilentBackend>(); }

} // namespace eng
