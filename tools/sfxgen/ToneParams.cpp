/*
 * Parses the tone parameters that sound effects and song instruments share, one split line at a
 * time. An unknown name returns false and leaves p unchanged, so the caller can try its own names.
 * A known name either stores its value and returns true, or throws when the value is bad.
 */
#include "ToneParams.h"

#include "../common/TextSource.h"

namespace sfxgen {

// w must hold at least one word. n is used only to name the line in messages.
bool ToneParams::parseLine(const toolsrc::TextSource& src, int n, const std::vector<std::string>& w, ToneParams& p) {
    const std::string& k = w[0];
    auto one = [&](const char* what, double min, double max) {
        if (w.size() != 2) src.fail(n, std::string("expected: ") + k + " <" + what + ">");
        return src.number(n, w[1], k.c_str(), min, max);
    };
    if (k == "wave") {
        if (w.size() != 2) src.fail(n, "expected: wave square|saw|sine|triangle|noise");
        if (w[1] == "square") p.wave = Waveform::Square;
        else if (w[1] == "saw") p.wave = Waveform::Saw;
        else if (w[1] == "sine") p.wave = Waveform::Sine;
        else if (w[1] == "triangle") p.wave = Waveform::Triangle;
        else if (w[1] == "noise") p.wave = Waveform::Noise;
        else src.fail(n, "unknown waveform \"" + w[1] + "\" (square, saw, sine, triangle or noise)");
    } else if (k == "duty") p.duty = one("fraction", 0.01, 0.99);
    else if (k == "duty_sweep") p.dutySweep = one("per second", -10, 10);
    else if (k == "slide") p.slide = one("octaves per second", -100, 100);
    else if (k == "slide_accel") p.slideAccel = one("octaves per second squared", -1000, 1000);
    else if (k == "freq_min") p.freqMin = one("Hz", 1, 20000);
    else if (k == "freq_max") p.freqMax = one("Hz", 1, 20000);
    else if (k == "lowpass") p.lowpass = one("Hz", 0, 20000);
    else if (k == "highpass") p.highpass = one("Hz", 0, 20000);
    else if (k == "repeat") p.repeat = one("seconds", 0, 60);
    else if (k == "seed") p.seed = static_cast<std::uint32_t>(src.integer(n, w.size() == 2 ? w[1] : "", "seed", 0, 2147483647));
    else if (k == "vibrato") {
        if (w.size() != 3) src.fail(n, "expected: vibrato <depth semitones> <rate Hz>");
        p.vibratoDepth = src.number(n, w[1], "vibrato depth", 0, 24);
        p.vibratoRate = src.number(n, w[2], "vibrato rate", 0, 100);
    } else if (k == "arp") {
        if (w.size() < 3) src.fail(n, "expected: arp <step seconds> <semitones> [<semitones>...]");
        // The lower limit keeps the step above zero, which ToneGenerator divides by and otherwise
        // takes to mean no arpeggio.
        p.arpStep = src.number(n, w[1], "arp step", 0.001, 60);
        // Clearing first makes a second arp line replace the earlier one instead of extending it.
        p.arp.clear();
        for (std::size_t i = 2; i < w.size(); ++i) p.arp.push_back(src.number(n, w[i], "arp semitones", -48, 48));
    } else {
        return false;
    }
    // Runs after each recognised line, so the limits must be in order at every step: to raise both
    // above the current maximum, freq_max has to come first. ToneGenerator hands them to
    // std::clamp, which requires the lower bound not to exceed the upper.
    if (p.freqMin > p.freqMax) src.fail(n, "freq_min is above freq_max");
    return true;
}

}  // namespace sfxgen
