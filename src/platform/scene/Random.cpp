/*
 * Produces a repeatable number stream from a seed with the PCG32 generator, and shapes its 32-bit
 * results into floats and integers.
 */
#include "platform/scene/Random.h"

#include "platform/scene/Engine.h"

namespace eng {

void Random::setSeed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

uint32_t Random::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    // The mask makes the left shift 0 when rot is 0; shifting by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() { return float(next() >> 8) * (1.0f / 16777216.0f); }

float Random::range(float min, float max) {
    // Inclusive of max, like the game's uniform picks in [min, max].
    return min + (max - min) * (float(next() >> 8) * (1.0f / 16777215.0f));
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Subtracted in 64 bits, since the span can exceed an int; range(3, 7) has span 4 and gives 3
    // to 6.
    uint32_t span = uint32_t(int64_t(maxExclusive) - min);
    return int(int64_t(min) + int64_t(next() % span));
}

Random& Random::shared() { return Engine::current().random(); }

} // namespace eng
