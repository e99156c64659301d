#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolsrc { class TextSource; }

namespace sfxgen {

enum class Waveform { Square, Saw, Sine, Triangle, Noise };

// What shapes a tone apart from its loudness over time; shared by sound effects and
// song instruments. Units are the ones a sound designer thinks in: Hz, seconds,
// semitones and octaves per second.
struct ToneParams {
    Waveform wave = Waveform::Square;
    double duty = 0.5;          // square only: fraction of the period spent high
    double dutySweep = 0.0;     // change of duty per second
    double slide = 0.0;         // octaves per second (negative falls)
    double slideAccel = 0.0;    // octaves per second, per second
    double freqMin = 20.0;      // the slide stops at these bounds
    double freqMax = 16000.0;
    double vibratoDepth = 0.0;  // semitones
    double vibratoRate = 0.0;   // Hz
    double arpStep = 0.0;       // seconds per arpeggio step; 0 = off
    std::vector<double> arp;    // semitone offsets, stepped through once, the last one held
    double repeat = 0.0;        // seconds: restart slide and arpeggio this often; 0 = never
    double lowpass = 0.0;       // cut-off Hz; 0 = off
    double highpass = 0.0;      // cut-off Hz; 0 = off
    std::uint32_t seed = 1;     // noise

    // Handles one tone line ("wave", "duty", ...). Returns false for keys it does not
    // know; throws SourceError for a known key with bad values.
    static bool parseLine(const toolsrc::TextSource& src, int line, const std::vector<std::string>& words, ToneParams& out);
};

}  // namespace sfxgen
