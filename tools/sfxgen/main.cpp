// sfxgen: renders one sound source to a 16-bit mono 44100 Hz WAV.
//
//   sfxgen IN.sfx|IN.song OUT.wav
//
// A mix that would clip is scaled down to fit (with a warning), so a loud source never
// turns into distortion. Exit status 0 on success, 1 on a fault in the source (the
// message names file and line), 2 on bad arguments.
#include "../common/SourceError.h"
#include "../common/TextSource.h"
#include "SfxParams.h"
#include "SfxSynth.h"
#include "Song.h"
#include "SongRenderer.h"
#include "WavWriter.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfxgen IN.sfx|IN.song OUT.wav\n");
        return 2;
    }
    std::string in = argv[1], out = argv[2];
    std::string ext = std::filesystem::path(in).extension().string();
    try {
        auto source = toolsrc::TextSource::fromFile(in);
        std::vector<float> samples;
        if (ext == ".sfx") samples = sfxgen::SfxSynth::render(sfxgen::SfxParams::parse(source));
        else if (ext == ".song") samples = sfxgen::SongRenderer::render(sfxgen::Song::parse(source), sfxgen::SfxSynth::kSampleRate);
        else {
            std::fprintf(stderr, "sfxgen: %s: unknown source kind (expected .sfx or .song)\n", in.c_str());
            return 2;
        }
        float peak = 0.0f;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        if (peak > 0.99f) {
            std::fprintf(stderr, "sfxgen: warning: %s peaks at %.2f; scaled down to avoid clipping\n", in.c_str(), peak);
            for (float& s : samples) s *= 0.99f / peak;
        }
        sfxgen::WavWriter::write(out, samples, sfxgen::SfxSynth::kSampleRate);
    } catch (const toolsrc::SourceError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
