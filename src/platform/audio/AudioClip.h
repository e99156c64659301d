#pragma once
// A sound loaded by name: "jump" is looked up as sound/jump.wav then sound/jump.ogg (the generated
// folder first), and "sound/jump.wav" names a file exactly. The samples are decoded by the audio
// backend that plays it; the clip itself knows its file and its length.
#include <memory>
#include <string>

namespace eng {

class AudioClip {
public:
    // nullptr when no such file exists (logged, naming the clip).
    static std::shared_ptr<AudioClip> loadAsset(const std::string& name);
    static void clearCache();
    AudioClip(std::string name, std::string path, float length);
    ~AudioClip();

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // Seconds (0 when unknown, e.g. an OGG file without an open mixer).
    float length() const { return length_; }

    // Backend data (decoded chunk, music stream), owned by the backend that made it.
    void* backendData = nullptr;
    void* backendMusic = nullptr;
    void (*releaseBackendData)(AudioClip&) = nullptr;

private:
    std::string name_, path_;
    float length_ = 0;
};

} // namespace eng
