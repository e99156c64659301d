/*
 * Builds a complete WAV image in memory, then puts it on disk in one step. The byte helpers append
 * header fields and samples to one growing vector, so call order is the file layout. Writing
 * encodes first, so an over-long sound throws before any file is touched.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace sfxgen {

namespace {
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    // Shifting emits the low byte first whatever the host's byte order, as RIFF requires.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putTag(std::vector<std::uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
}  // namespace

std::vector<std::uint8_t> WavWriter::encode(const std::vector<float>& samples, int sampleRate) {
    // Keeps dataBytes and the 36 added to it below 2^31, so neither 32-bit size wraps.
    if (samples.size() > 0x7fffffffu / 2 - 64) throw std::runtime_error("sound too long for a WAV file");
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // Counts everything after this field: the 44-byte header less 8, plus the samples.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, static_cast<std::uint32_t>(sampleRate));
    put32(b, static_cast<std::uint32_t>(sampleRate) * 2);
    put16(b, 2);
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (float s : samples) {
        double v = std::clamp(static_cast<double>(s), -1.0, 1.0);
        // Scaling by 32767 keeps +1.0 within int16; -1.0 becomes -32767.
        auto q = static_cast<std::int16_t>(std::lround(v * 32767.0));
        put16(b, static_cast<std::uint16_t>(q));
    }
    return b;
}

void WavWriter::write(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    auto bytes = encode(samples, sampleRate);
    std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace sfxgen
