/*
 * Generates a tone one output sample at a time by averaging several finer steps and filtering the
 * result. Each step works out the frequency from slide, arpeggio and vibrato, reads the waveform
 * at the current phase, then advances phase and time. This state is never reset, so a new note
 * needs a new generator.
 */
#include "ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfxgen {

namespace {
constexpr int kOversample = 4;
}

// p_ is a reference, so the params must outlive the generator. A seed of 0 is replaced because
// xorshift can never leave zero. The filters run once per output sample, after averaging, so their
// coefficients use the output rate and not the finer step.
ToneGenerator::ToneGenerator(const ToneParams& params, double baseFreq, int sampleRate)
    : p_(params), baseFreq_(baseFreq), dt_(1.0 / (static_cast<double>(sampleRate) * kOversample)),
      rng_(params.seed == 0 ? 0x9e3779b9u : params.seed) {
    double rate = static_cast<double>(sampleRate);
    if (p_.lowpass > 0) lpA_ = 1.0 - std::exp(-2.0 * std::numbers::pi * p_.lowpass / rate);
    if (p_.highpass > 0) hpA_ = 1.0 - std::exp(-2.0 * std::numbers::pi * p_.highpass / rate);
    noise_ = noiseValue();
}

double ToneGenerator::noiseValue() {
    // xorshift32: the same seed gives the same noise on every machine.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<double>(rng_) / 2147483648.0 - 1.0;
}

double ToneGenerator::raw(double phase) {
    switch (p_.wave) {
        case Waveform::Square: {
            // A sweep can carry the duty past either end, where the square would become a flat
            // line, so it is held inside the cycle.
            double duty = std::clamp(p_.duty + p_.dutySweep * t_, 0.02, 0.98);
            return phase < duty ? 0.7 : -0.7;
        }
        case Waveform::Saw: return 0.8 * (1.0 - 2.0 * phase);
        case Waveform::Sine: return std::sin(2.0 * std::numbers::pi * phase);
        case Waveform::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case Waveform::Noise: return noise_;
    }
    return 0.0;
}

double ToneGenerator::next() {
    double sum = 0.0;
    for (int s = 0; s < kOversample; ++s) {
        // repeat restarts the slide and the arpeggio only; vibrato and the duty sweep keep running
        // on t_.
        double local = p_.repeat > 0 ? std::fmod(t_, p_.repeat) : t_;
        double octaves = p_.slide * local + 0.5 * p_.slideAccel * local * local;
        double freq = std::clamp(baseFreq_ * std::exp2(octaves), p_.freqMin, p_.freqMax);
        double semis = 0.0;
        if (p_.arpStep > 0 && !p_.arp.empty()) {
            auto step = static_cast<std::size_t>(local / p_.arpStep);
            // The last entry is held: with a step of 0.1 s and offsets 0 4 7, the tone stays at 7
            // from 0.2 s on.
            semis += p_.arp[std::min(step, p_.arp.size() - 1)];
        }
        if (p_.vibratoDepth > 0 && p_.vibratoRate > 0) semis += p_.vibratoDepth * std::sin(2.0 * std::numbers::pi * p_.vibratoRate * t_);
        freq *= std::exp2(semis / 12.0);

        sum += raw(phase_);
        phase_ += freq * dt_;
        if (phase_ >= 1.0) {
            // Removes whole cycles to keep phase below 1. Noise takes a new value only at this
            // wrap, so the frequency sets how fast it changes.
            phase_ -= std::floor(phase_);
            if (p_.wave == Waveform::Noise) noise_ = noiseValue();
        }
        t_ += dt_;
    }
    double x = sum / kOversample;
    if (p_.lowpass > 0) {
        lp1_ += lpA_ * (x - lp1_);
        lp2_ += lpA_ * (lp1_ - lp2_);
        x = lp2_;
    }
    if (p_.highpass > 0) {
        // hp_ follows the slow part of the signal, and subtracting it leaves the fast part.
        hp_ += hpA_ * (x - hp_);
        x -= hp_;
    }
    return x;
}

}  // namespace sfxgen
