/*
 * Turns a song text into instruments, patterns and a play order, and note names into frequencies.
 * parse walks the lines with one index, which instrument and pattern blocks move forward
 * themselves up to their "end". Names are looked up among what has been read so far, so an
 * instrument must come before the patterns that use it, and a pattern before the order line. Notes
 * and the order store indices, so the instrument and pattern lists must keep their sequence
 * afterwards.
 */
#include "Song.h"

#include "../common/TextSource.h"

#include <cmath>

namespace sfxgen {

using toolsrc::TextSource;

// A pattern counts once for each time it appears in order: a 16-row pattern listed twice and an
// 8-row one listed once give 40.
int Song::totalRows() const {
    int rows = 0;
    for (std::size_t p : order) rows += patterns[p].rows;
    return rows;
}

// Works out a MIDI note number and scales from A4, which is 69 at 440 Hz. C4 is (4 + 1) * 12 + 0 =
// 60, nine semitones lower, so about 261.63 Hz. An accidental may cross the octave: Cb4 is 59, the
// same as B3.
double Song::noteFrequency(const std::string& t) {
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (t.size() < 2 || t.size() > 3 || t[0] < 'A' || t[0] > 'G') return -1.0;
    int semi = kSemis[t[0] - 'A'];
    std::size_t i = 1;
    if (t[i] == '#') { ++semi; ++i; }
    else if (t[i] == 'b') { --semi; ++i; }
    // The length test must come first: for "C#" i is already past the last character. It also
    // refuses leftovers, as in "C44".
    if (i + 1 != t.size() || t[i] < '0' || t[i] > '8') return -1.0;
    int midi = (t[i] - '0' + 1) * 12 + semi;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

namespace {
// The allowed set has no ':', so the colon after an instrument in a pattern line cannot be
// mistaken for part of its name.
bool validName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}
}  // namespace

Song Song::parse(const TextSource& src) {
    Song song;
    const auto& lines = src.lines();
    bool haveOrder = false;
    // Gives the index that a NoteEvent stores, or -1 when no instrument read so far has that name.
    auto findInstrument = [&](const std::string& name) -> long {
        for (std::size_t k = 0; k < song.instruments.size(); ++k)
            if (song.instruments[k].name == name) return static_cast<long>(k);
        return -1;
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& l = lines[i];
        if (TextSource::isBlankOrComment(l.text)) continue;
        auto w = TextSource::words(l.text);
        int n = l.number;
        // Blank and comment lines are skipped above, so there is at least one word here.
        const std::string& k = w[0];
        auto one = [&](double min, double max) {
            if (w.size() != 2) src.fail(n, "expected: " + k + " <value>");
            return src.number(n, w[1], k.c_str(), min, max);
        };
        if (k == "tempo") song.tempo = one(20, 400);
        else if (k == "rows_per_beat") {
            if (w.size() != 2) src.fail(n, "expected: rows_per_beat <n>");
            song.rowsPerBeat = src.integer(n, w[1], "rows_per_beat", 1, 16);
        } else if (k == "volume") song.volume = one(0, 4);
        else if (k == "loop") {
            if (w.size() != 2 || (w[1] != "yes" && w[1] != "no")) src.fail(n, "expected: loop yes|no");
            song.loop = w[1] == "yes";
        } else if (k == "instrument") {
            if (w.size() != 2 || !validName(w[1])) src.fail(n, "expected: instrument <name> (a-z, 0-9, '_', '-')");
            if (findInstrument(w[1]) >= 0) src.fail(n, "instrument \"" + w[1] + "\" defined twice");
            Instrument ins;
            ins.name = w[1];
            int start = n;
            bool closed = false;
            // Advancing the outer i uses up the block's lines, so the outer loop carries on after
            // "end" and does not read them as directives.
            for (++i; i < lines.size(); ++i) {
                const auto& il = lines[i];
                if (TextSource::isBlankOrComment(il.text)) continue;
                auto iw = TextSource::words(il.text);
                int m = il.number;
                if (iw[0] == "end") { closed = true; break; }
                // parseLine returns false only for names it does not know, which leaves the
                // envelope, volume and note to the chain below.
                if (ToneParams::parseLine(src, m, iw, ins.tone)) continue;
                auto val = [&](double min, double max) {
                    if (iw.size() != 2) src.fail(m, "expected: " + iw[0] + " <value>");
                    return src.number(m, iw[1], iw[0].c_str(), min, max);
                };
                if (iw[0] == "attack") ins.attack = val(0, 10);
                else if (iw[0] == "decay") ins.decay = val(0, 10);
                else if (iw[0] == "sustain") ins.sustain = val(0, 1);
                else if (iw[0] == "release") ins.release = val(0, 10);
                else if (iw[0] == "volume") ins.volume = val(0, 1);
                else if (iw[0] == "note") {
                    if (iw.size() != 2 || noteFrequency(iw[1]) < 0) src.fail(m, "expected: note <note name, e.g. C2>");
                    ins.note = noteFrequency(iw[1]);
                } else src.fail(m, "unknown instrument parameter \"" + iw[0] + "\"");
            }
            // Reported at the line that opened the block, since the search for "end" has run to
            // the end of the source.
            if (!closed) src.fail(start, "instrument \"" + ins.name + "\" has no \"end\"");
            song.instruments.push_back(std::move(ins));
        } else if (k == "pattern") {
            if (w.size() != 2 || !validName(w[1])) src.fail(n, "expected: pattern <name> (a-z, 0-9, '_', '-')");
            for (const auto& p : song.patterns)
                if (p.name == w[1]) src.fail(n, "pattern \"" + w[1] + "\" defined twice");
            Pattern pat;
            pat.name = w[1];
            int start = n;
            bool closed = false;
            for (++i; i < lines.size(); ++i) {
                const auto& pl = lines[i];
                if (TextSource::isBlankOrComment(pl.text)) continue;
                auto pw = TextSource::words(pl.text);
                int m = pl.number;
                if (pw[0] == "end") { closed = true; break; }
                std::string head = pw[0];
                if (head.size() < 2 || head.back() != ':') src.fail(m, "expected: <instrument>: <notes...> or end");
                head.pop_back();
                long ins = findInstrument(head);
                if (ins < 0) src.fail(m, "instrument \"" + head + "\" is not defined above");
                // In "bass: C2 . - x", C2 starts at row 0 and the '.' stretches it to length 2.
                // The '-' leaves row 2 silent, and x plays the instrument's own note at row 3.
                int row = 0;
                long open = -1;  // index of the note being held
                for (std::size_t t = 1; t < pw.size(); ++t) {
                    const std::string& tok = pw[t];
                    // A bar only helps the eye: it is skipped before row is advanced, so it takes
                    // up no time.
                    if (tok == "|") continue;
                    if (tok == ".") {
                        // With no note open, a '.' is a silent row that still counts.
                        if (open >= 0) ++pat.notes[static_cast<std::size_t>(open)].length;
                    } else if (tok == "-") {
                        open = -1;
                    } else {
                        double f = tok == "x" ? song.instruments[static_cast<std::size_t>(ins)].note : noteFrequency(tok);
                        if (f < 0) src.fail(m, "\"" + tok + "\" is not a note (C4, F#3, Bb5), x, '.', '-' or '|'");
                        pat.notes.push_back({static_cast<std::size_t>(ins), f, row, 1});
                        // The new note takes over as the open one, so the previous note stops
                        // growing without needing a '-'. An index is kept because push_back may
                        // move the notes in memory.
                        open = static_cast<long>(pat.notes.size()) - 1;
                    }
                    ++row;
                }
                // Zero rows marks the first line of the pattern, which sets the count that later
                // lines must match.
                if (pat.rows == 0) pat.rows = row;
                else if (row != pat.rows) {
                    src.fail(m, "this line has " + std::to_string(row) + " rows, the pattern's first line has " + std::to_string(pat.rows));
                }
                if (row == 0) src.fail(m, "a pattern line needs at least one row");
            }
            if (!closed) src.fail(start, "pattern \"" + pat.name + "\" has no \"end\"");
            if (pat.rows == 0) src.fail(start, "pattern \"" + pat.name + "\" is empty");
            song.patterns.push_back(std::move(pat));
        } else if (k == "order") {
            if (w.size() < 2) src.fail(n, "expected: order <pattern> [<pattern>...]");
            if (haveOrder) src.fail(n, "order given twice");
            haveOrder = true;
            // A pattern may be named more than once, and each mention adds its index again.
            for (std::size_t t = 1; t < w.size(); ++t) {
                bool found = false;
                for (std::size_t p = 0; p < song.patterns.size(); ++p)
                    if (song.patterns[p].name == w[t]) { song.order.push_back(p); found = true; break; }
                if (!found) src.fail(n, "pattern \"" + w[t] + "\" is not defined above");
            }
        } else {
            src.fail(n, "unknown directive \"" + k + "\"");
        }
    }
    // A song that gets past this has at least one entry in its order, and each pattern has at
    // least one row, so there is always something to render.
    if (!haveOrder) src.fail(lines.empty() ? 0 : lines.back().number, "no order line: nothing to play");
    return song;
}

}  // namespace sfxgen
