#pragma once

#include "ToneParams.h"

#include <string>
#include <vector>

namespace toolsrc { class TextSource; }

namespace sfxgen {

struct Instrument {
    std::string name;
    ToneParams tone;
    double attack = 0.005;  // seconds to full level
    double decay = 0.1;     // seconds from full level down to the sustain level
    double sustain = 0.6;   // level held while the note lasts, 0..1
    double release = 0.05;  // seconds to silence after the note ends
    double volume = 0.3;    // 0..1
    double note = 261.63;   // Hz played by the "x" token (drums)
};

struct NoteEvent {
    std::size_t instrument = 0;
    double freq = 0.0;
    int row = 0;     // first row within its pattern
    int length = 1;  // rows the note is held
};

struct Pattern {
    std::string name;
    int rows = 0;
    std::vector<NoteEvent> notes;
};

// A small tracker song: instruments, patterns of note rows, and an order of patterns.
struct Song {
    double tempo = 120.0;  // beats per minute
    int rowsPerBeat = 4;
    bool loop = true;      // a looping song wraps its note tails round to the start
    double volume = 1.0;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<std::size_t> order;  // indices into patterns

    double rowSeconds() const { return 60.0 / (tempo * rowsPerBeat); }
    int totalRows() const;

    // Throws toolsrc::SourceError naming file and line.
    static Song parse(const toolsrc::TextSource& src);
    // "C4", "F#3", "Bb5" -> Hz; returns a negative value for anything else.
    static double noteFrequency(const std::string& token);
};

}  // namespace sfxgen
