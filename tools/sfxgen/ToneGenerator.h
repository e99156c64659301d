#pragma once

#include "ToneParams.h"

#include <cstdint>

namespace sfxgen {

// Produces a tone sample by sample (no envelope), 4x oversampled against aliasing.
class ToneGenerator {
public:
    ToneGenerator(const ToneParams& params, double baseFreq, int sampleRate);
    double next();

private:
    double raw(double phase);
    double noiseValue();

    const ToneParams& p_;
    double baseFreq_;
    double dt_;       // seconds per oversampled step
    double t_ = 0.0;  // seconds since start
    double phase_ = 0.0;
    double noise_ = 0.0;
    std::uint32_t rng_;
    double lp1_ = 0.0, lp2_ = 0.0, hp_ = 0.0;
    double lpA_ = 1.0, hpA_ = 0.0;
};

}  // namespace sfxgen
