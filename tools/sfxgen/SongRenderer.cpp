/*
 * Mixes a song into one buffer by rendering each note on its own and adding it in at its place.
 * The order is walked entry by entry, with rowBase holding the rows already played. Each note gets
 * a fresh tone generator and its instrument's envelope.
 */
#include "SongRenderer.h"

#include "ToneGenerator.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {

std::vector<float> SongRenderer::render(const Song& song, int rate) {
    double rowSec = song.rowSeconds();
    auto loopLength = static_cast<std::size_t>(std::llround(song.totalRows() * rowSec * rate));
    std::vector<float> out(loopLength, 0.0f);

    int rowBase = 0;
    for (std::size_t p : song.order) {
        const Pattern& pat = song.patterns[p];
        for (const NoteEvent& ev : pat.notes) {
            const Instrument& ins = song.instruments[ev.instrument];
            // Counting from the song's first row keeps rounding from building up. At 120 beats a
            // minute, 4 rows a beat and 44100 samples a second, a row is 5512.5 samples, so rows 1
            // and 2 start at 5513 and 11025.
            auto start = static_cast<std::size_t>(std::llround((rowBase + ev.row) * rowSec * rate));
            double gate = ev.length * rowSec;
            auto count = static_cast<std::size_t>(std::llround((gate + ins.release) * rate));
            ToneGenerator tone(ins.tone, ev.freq, rate);
            double level = 0.0, releaseFrom = -1.0;
            for (std::size_t s = 0; s < count; ++s) {
                double t = static_cast<double>(s) / rate;
                if (t < gate) {
                    if (t < ins.attack) level = t / ins.attack;
                    else if (t < ins.attack + ins.decay) level = 1.0 - (1.0 - ins.sustain) * (t - ins.attack) / ins.decay;
                    else level = ins.sustain;
                } else {
                    // Keeps the level reached when the gate ends, so a note released during its
                    // attack fades from there without a jump.
                    if (releaseFrom < 0) releaseFrom = level;
                    double r = ins.release > 0 ? (t - gate) / ins.release : 1.0;
                    level = r >= 1.0 ? 0.0 : releaseFrom * (1.0 - r) * (1.0 - r);
                }
                auto v = static_cast<float>(tone.next() * level * ins.volume * song.volume);
                std::size_t at = start + s;
                if (at >= out.size()) {
                    // The modulo also handles a tail longer than the whole loop, which wraps more
                    // than once.
                    if (song.loop && loopLength > 0) at %= loopLength;
                    else out.resize(at + 1, 0.0f);
                }
                out[at] += v;
            }
        }
        rowBase += pat.rows;
    }
    return out;
}

}  // namespace sfxgen
