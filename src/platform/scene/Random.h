#pragma once
// The run's one seeded random generator (PCG32), so the same seed and input give the same game.
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint32_t next();
    float value();                       // [0, 1)
    float range(float min, float max);   // [min, max]
    int range(int min, int maxExclusive);  // [min, maxExclusive); min when the range is empty

    // The engine's generator.
    static Random& shared();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

} // namespace eng
