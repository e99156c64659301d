#pragma once

#include "Song.h"

#include <vector>

namespace sfxgen {

class SongRenderer {
public:
    // A looping song renders to exactly its length in rows, with the tails of the last
    // notes added to the start so the loop point is seamless; a one-shot song keeps its
    // tails at the end.
    static std::vector<float> render(const Song& song, int sampleRate);
};

}  // namespace sfxgen
