#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfxgen {

// 16-bit mono PCM WAV.
class WavWriter {
public:
    // Converts -1..1 samples to 16-bit, clamping anything beyond.
    static std::vector<std::uint8_t> encode(const std::vector<float>& samples, int sampleRate);
    // Writes to a temporary name first so a failed run never leaves half a file.
    static void write(const std::string& path, const std::vector<float>& samples, int sampleRate);
};

}  // namespace sfxgen
