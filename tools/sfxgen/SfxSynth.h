#pragma once

#include "SfxParams.h"

#include <vector>

namespace sfxgen {

class SfxSynth {
public:
    static constexpr int kSampleRate = 44100;
    // Samples in -1..1 (not clipped), exactly round(duration * rate) of them.
    static std::vector<float> render(const SfxParams& params);
};

}  // namespace sfxgen
