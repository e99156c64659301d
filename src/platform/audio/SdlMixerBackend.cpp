// The SDL2_mixer backend: effects and looping sources on mixer channels with per-channel volume,
// one music stream. Pitch is made by resampling the clip once per pitch step (cached), since the
// mixer itself cannot change speed.
#include "platform/audio/AudioBackends.h"
#include "platform/log/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace eng {
namespace {

// Also the base of the voice ids: play packs the channel into the remainder and channelOf takes it
// out again.
constexpr int kChannels = 48;

// Clips that hold mixer data. The backend's destructor empties the list, so no clip is left with
// data of a closed mixer.
std::vector<AudioClip*>& trackedClips() {
    static std::vector<AudioClip*> v;
    return v;
}

struct ClipData {
    Mix_Chunk* chunk = nullptr;
    std::map<int, Mix_Chunk*> pitched; // pitch x 20 -> resampled copy
};

// Runs from the clip's destructor or from the backend's, whichever comes first. Clearing the three
// pointers at the end keeps the second from releasing again.
void releaseClip(AudioClip& clip) {
    auto& tracked = trackedClips();
    tracked.erase(std::remove(tracked.begin(), tracked.end(), &clip), tracked.end());
    if (auto* d = static_cast<ClipData*>(clip.backendData)) {
        // Mix_QuerySpec returns 0 when the device is not open; the mixer's own free functions are
        // called only while it is.
        if (Mix_QuerySpec(nullptr, nullptr, nullptr)) {
            for (auto& [k, c] : d->pitched) {
                SDL_free(c->abuf);
                c->abuf = nullptr;
                SDL_free(c);
            }
            if (d->chunk) Mix_FreeChunk(d->chunk);
        }
        delete d;
    }
    if (clip.backendMusic && Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_FreeMusic(static_cast<Mix_Music*>(clip.backendMusic));
    clip.backendData = nullptr;
    clip.backendMusic = nullptr;
    clip.releaseBackendData = nullptr;
}

class SdlMixerBackend : public AudioBackend {
public:
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::warning("audio: no audio subsystem: {}", SDL_GetError());
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            Log::warning("audio: cannot open the device: {}", Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        // Token 0 marks a channel not used yet; play counts up from 1.
        tokens_.assign(kChannels, 0);
        int freq = 0, ch = 0;
        Uint16 fmt = 0;
        // The device may have opened with other values than those asked for, and the resampler
        // must follow the real sample format and channel count.
        Mix_QuerySpec(&freq, &fmt, &ch);
        format_ = fmt;
        channels_ = ch;
        return true;
    }
    ~SdlMixerBackend() override {
        // Playback stops first, then the clips give up their data while the mixer is still open,
        // and only then does the device close. Each releaseClip takes its clip off the list, which
        // ends the loop.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        while (!trackedClips().empty()) releaseClip(*trackedClips().back());
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool silent() const override { return false; }

    int play(AudioClip& clip, float volume, float pitch, bool loop) override {
        Mix_Chunk* chunk = chunkFor(clip, pitch);
        if (!chunk) return -1;
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0) return -1; // every channel busy: this sound is dropped
        // The volume can be set only now that the channel is known; a channel keeps the volume of
        // its previous sound until then.
        Mix_Volume(ch, toMix(volume));
        tokens_[size_t(ch)] = ++nextToken_;
        // The id joins the play's token with its channel: token 5 on channel 3 gives 5 x 48 + 3 =
        // 243. When the channel is reused its token changes, so the old id stops matching and
        // cannot stop or alter the new sound. The modulo keeps the largest id at 47999999, within
        // int.
        return int(nextToken_ % 1000000) * kChannels + ch;
    }
    void setVolume(int voice, float volume) override {
        if (int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, toMix(volume));
    }
    void setPitch(int, float) override {} // takes effect when the clip next starts
    void stop(int voice) override {
        if (int ch = channelOf(voice); ch >= 0) Mix_HaltChannel(ch);
    }
    void pause(int voice, bool paused) override {
        if (int ch = channelOf(voice); ch >= 0) paused ? Mix_Pause(ch) : Mix_Resume(ch);
    }
    bool playing(int voice) const override {
        int ch = channelOf(voice);
        return ch >= 0 && Mix_Playing(ch);
    }
    bool playMusic(AudioClip& clip, float volume, bool loop) override {
        // The stream is loaded once and kept on the clip. A failed load leaves the pointer null,
        // so the next play tries again.
        if (!clip.backendMusic) {
            clip.backendMusic = Mix_LoadMUS(clip.path().c_str());
            if (!clip.backendMusic) {
                Log::error("audio clip '{}': cannot load {} as music: {}", clip.name(), clip.path(), Mix_GetError());
                return false;
            }
            track(clip);
        }
        Mix_VolumeMusic(toMix(volume));
        // Music counts plays (1 = once), while Mix_PlayChannel above counts repeats after the
        // first (0 = once).
        return Mix_PlayMusic(static_cast<Mix_Music*>(clip.backendMusic), loop ? -1 : 1) == 0;
    }
    void setMusicVolume(float volume) override { Mix_VolumeMusic(toMix(volume)); }
    void stopMusic() override { Mix_HaltMusic(); }
    void pauseMusic(bool paused) override { paused ? Mix_PauseMusic() : Mix_ResumeMusic(); }
    bool musicPlaying() const override { return Mix_PlayingMusic() != 0; }

private:
    // Maps 0..1 to the mixer's 0..128, so 0.5 becomes 64.
    static int toMix(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
    // Undoes the packing of play: 243 gives channel 3 and token 5. The answer is -1 when that
    // channel has since started another sound.
    int channelOf(int voice) const {
        if (voice < 0) return -1;
        int ch = voice % kChannels;
        uint64_t token = uint64_t(voice / kChannels);
        return tokens_[size_t(ch)] % 1000000 == token ? ch : -1;
    }
    // A clip may come here twice, for its chunk and for its music, but is listed once.
    void track(AudioClip& clip) {
        clip.releaseBackendData = &releaseClip;
        auto& tracked = trackedClips();
        if (std::find(tracked.begin(), tracked.end(), &clip) == tracked.end()) tracked.push_back(&clip);
    }
    Mix_Chunk* chunkFor(AudioClip& clip, float pitch) {
        auto* d = static_cast<ClipData*>(clip.backendData);
        if (!d) {
            d = new ClipData();
            // Attached before decoding, so after a failure the empty ClipData stays and the file
            // is neither decoded nor reported again.
            clip.backendData = d;
            track(clip);
            d->chunk = Mix_LoadWAV(clip.path().c_str());
            if (!d->chunk) Log::error("audio clip '{}': cannot decode {}: {}", clip.name(), clip.path(), Mix_GetError());
        }
        if (!d->chunk) return nullptr;
        // Pitch is rounded to steps of 0.05 and kept within 0.25 to 4, which limits the cached
        // copies: 1.02 gives key 20, the original, and 1.5 gives key 30.
        int key = int(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 20));
        // The loop below reads 16-bit samples, so with another device format the clip plays at its
        // normal pitch.
        if (key == 20 || format_ != AUDIO_S16SYS) return d->chunk;
        if (auto it = d->pitched.find(key); it != d->pitched.end()) return it->second;
        // Linear resampling of interleaved 16-bit frames.
        float step = float(key) / 20.0f;
        const auto* src = reinterpret_cast<const int16_t*>(d->chunk->abuf);
        size_t frames = d->chunk->alen / (sizeof(int16_t) * size_t(channels_));
        // At pitch 1.5, 44100 source frames become 29400, which play in two thirds of the time.
        size_t outFrames = size_t(float(frames) / step);
        if (outFrames < 2 || frames < 2) return d->chunk;
        auto* out = static_cast<int16_t*>(SDL_malloc(outFrames * size_t(channels_) * sizeof(int16_t)));
        for (size_t i = 0; i < outFrames; ++i) {
            float pos = float(i) * step;
            // Output frame 1 at step 1.5 lies at 1.5, halfway between source frames 1 and 2. The
            // cap at frames - 2 keeps a + 1 inside the source.
            size_t a = std::min(size_t(pos), frames - 2);
            float t = std::min(1.0f, pos - float(a));
            for (int c = 0; c < channels_; ++c) {
                float s0 = src[a * size_t(channels_) + size_t(c)], s1 = src[(a + 1) * size_t(channels_) + size_t(c)];
                out[i * size_t(channels_) + size_t(c)] = int16_t(s0 + (s1 - s0) * t);
            }
        }
        auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        // Marks the samples as not owned by the mixer, which is why releaseClip frees the buffer
        // and the chunk itself.
        chunk->allocated = 0;
        chunk->abuf = reinterpret_cast<Uint8*>(out);
        chunk->alen = Uint32(outFrames * size_t(channels_) * sizeof(int16_t));
        chunk->volume = MIX_MAX_VOLUME;
        d->pitched[key] = chunk;
        return chunk;
    }

    std::vector<uint64_t> tokens_;
    uint64_t nextToken_ = 0;
    Uint16 format_ = 0;
    int channels_ = 2;
};

} // namespace

std::unique_ptr<AudioBackend> makeSdlMixerBackend() {
    auto b = std::make_unique<SdlMixerBackend>();
    if (!b->open()) return nullptr;
    return b;
}

} // namespace eng
