#pragma once

#include "ToneParams.h"

namespace toolsrc { class TextSource; }

namespace sfxgen {

// A one-shot sound effect: a tone with an attack / sustain / decay envelope.
struct SfxParams {
    ToneParams tone;
    double freq = 440.0;   // Hz at the start
    double attack = 0.0;   // seconds rising to full level
    double sustain = 0.1;  // seconds held
    double punch = 0.0;    // 0..1 extra level at the start of the sustain, fading out over it
    double decay = 0.2;    // seconds falling to silence
    double volume = 0.5;   // 0..1

    double duration() const { return attack + sustain + decay; }

    // Throws toolsrc::SourceError naming file and line.
    static SfxParams parse(const toolsrc::TextSource& src);
};

}  // namespace sfxgen
