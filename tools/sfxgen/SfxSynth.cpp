/*
 * Renders an effect by scaling each tone sample by an envelope level and the volume. A single
 * generator runs through all the samples, so its phase and slides carry on across the envelope's
 * stages.
 */
#include "SfxSynth.h"

#include "ToneGenerator.h"

#include <cmath>

namespace sfxgen {

std::vector<float> SfxSynth::render(const SfxParams& p) {
    auto count = static_cast<std::size_t>(std::llround(p.duration() * kSampleRate));
    std::vector<float> out(count);
    ToneGenerator tone(p.tone, p.freq, kSampleRate);
    for (std::size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double env;
        if (t < p.attack) {
            env = t / p.attack;
        } else if (t < p.attack + p.sustain) {
            // With a punch of 0.5 the level starts the sustain at 1.5 and falls evenly to 1. A
            // sustain of zero never enters this branch, so the division is by a positive number.
            env = 1.0 + p.punch * (1.0 - (t - p.attack) / p.sustain);
        } else {
            double d = (t - p.attack - p.sustain) / p.decay;
            // Squaring makes the fall steep at first: halfway through the decay the level is 0.25.
            env = d >= 1.0 ? 0.0 : (1.0 - d) * (1.0 - d);
        }
        out[i] = static_cast<float>(tone.next() * env * p.volume);
    }
    return out;
}

}  // namespace sfxgen
