/*
 * Turns a sound name into a shared clip, cached by name. loadAsset tries the candidate paths in
 * order, measures a WAV with wavLength and stores what it finds, so later calls return the same
 * object until clearCache. Decoding for playback is left to the backend, which hangs its data on
 * the clip together with the release function that the destructor calls.
 */
#include "platform/audio/AudioClip.h"

#include "platform/assets/AssetPaths.h"
#include "platform/log/Log.h"

#include <SDL.h>

#include <filesystem>
#include <map>
#include <set>

namespace eng {
namespace {
std::map<std::string, std::shared_ptr<AudioClip>>& cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> c;
    return c;
}

// Divides the data size by the bytes per second: 176400 bytes of 16-bit stereo at 44100 Hz give
// 176400 / (44100 x 2 x 2) = 1 second. Failure is -1, since 0 stands for an unknown length.
float wavLength(const std::string& path) {
    SDL_AudioSpec format;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &buf, &len)) return -1;
    SDL_FreeWAV(buf);
    int bytes = SDL_AUDIO_BITSIZE(format.format) / 8;
    if (format.freq <= 0 || format.channels == 0 || bytes <= 0) return -1;
    return float(len) / float(format.freq * format.channels * bytes);
}

bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}
} // namespace

AudioClip::AudioClip(std::string name, std::string path, float length)
    : name_(std::move(name)), path_(std::move(path)), length_(length) {}

AudioClip::~AudioClip() {
    if (releaseBackendData) releaseBackendData(*this);
}

std::shared_ptr<AudioClip> AudioClip::loadAsset(const std::string& name) {
    if (auto it = cache().find(name); it != cache().end()) return it->second;
    std::vector<std::string> candidates;
    if (endsWith(name, ".wav") || endsWith(name, ".ogg")) candidates = {name};
    else candidates = {"sound/" + name + ".wav", "sound/" + name + ".ogg", name + ".wav", name + ".ogg"};
    for (auto& c : candidates) {
        auto path = AssetPaths::resolveGenerated(c);
        std::error_code ec;
        if (!path || !std::filesystem::is_regular_file(*path, ec)) continue;
        float length = 0;
        if (endsWith(*path, ".wav")) {
            length = wavLength(*path);
            if (length < 0) {
                Log::error("audio clip '{}': {} is not a readable WAV file: {}", name, *path, SDL_GetError());
                // The null is cached too, so a broken file is read and reported once until
                // clearCache.
                return cache()[name] = nullptr;
            }
        }
        return cache()[name] = std::make_shared<AudioClip>(name, *path, length);
    }
    // A missing name is not cached: each call looks again and can find a file added later, while
    // the message comes once per name.
    static std::set<std::string> warned;
    if (warned.insert(name).second) Log::error("audio clip '{}': no such sound (looked for {})", name, candidates.front());
    return nullptr;
}

void AudioClip::clearCache() { cache().clear(); }

} // namespace eng
