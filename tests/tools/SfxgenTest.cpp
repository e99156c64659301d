/*
 * Takes sound effects and songs from text to float samples, and samples to WAV bytes, checking
 * each stage against figures worked out by hand. The helpers parse in-memory text under a fixed
 * source name and read numbers back out of the encoded bytes. The last test gives faulty text to
 * the same parsers and checks the line and message of the SourceError they throw.
 */
#include "common/SourceError.h"
#include "common/TextSource.h"
#include "sfxgen/SfxParams.h"
#include "sfxgen/SfxSynth.h"
#include "sfxgen/Song.h"
#include "sfxgen/SongRenderer.h"
#include "sfxgen/WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace sfxgen;
using toolsrc::SourceError;
using toolsrc::TextSource;

namespace {
// Reads four bytes, lowest first. The top byte is widened to unsigned before its shift, since 0x80
// or more moved up 24 bits does not fit a signed int. The index is unchecked, so at + 3 must lie
// inside the vector.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

SfxParams sfx(const std::string& text) { return SfxParams::parse(TextSource::fromString("s.sfx", text)); }
Song song(const std::string& text) { return Song::parse(TextSource::fromString("m.song", text)); }
}  // namespace

TEST(WavWriter, HeaderDescribesSixteenBitMonoAndLength) {
    std::vector<float> samples = {0.0f, 1.0f, -1.0f, 2.0f, 0.5f};
    auto b = WavWriter::encode(samples, 44100);
    // 44 header bytes plus five samples of two bytes. Fatal on a mismatch, because the reads below
    // do not check bounds.
    ASSERT_EQ(b.size(), 44u + 10u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(u16(b, 20), 1);  // PCM
    EXPECT_EQ(u16(b, 22), 1);  // mono
    EXPECT_EQ(u32(b, 24), 44100u);
    EXPECT_EQ(u32(b, 28), 88200u);
    EXPECT_EQ(u16(b, 34), 16);
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(u32(b, 40), 10u);
    // Samples start at byte 44, so 46, 48 and 50 hold the inputs 1, -1 and 2.
    EXPECT_EQ(static_cast<std::int16_t>(u16(b, 46)), 32767);
    EXPECT_EQ(static_cast<std::int16_t>(u16(b, 48)), -32767);
    EXPECT_EQ(static_cast<std::int16_t>(u16(b, 50)), 32767);  // clamped
}

TEST(SfxSynth, LengthFollowsTheEnvelopeAndNoiseIsRepeatable) {
    auto p = sfx("wave noise\nfreq 3000\nattack 0.01\nsustain 0.1\ndecay 0.09\nseed 7\n");
    auto a = SfxSynth::render(p);
    // 0.01 + 0.1 + 0.09 = 0.2 s, which is 8820 samples at 44100 Hz.
    EXPECT_EQ(a.size(), 8820u);
    EXPECT_EQ(a, SfxSynth::render(p));
    p.tone.seed = 8;
    EXPECT_NE(a, SfxSynth::render(p));
    float peak = 0;
    for (float s : a) peak = std::max(peak, std::fabs(s));
    // The lower bound rules out a silent buffer, which would pass the two checks after it.
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_NEAR(a.back(), 0.0f, 1e-3);  // decayed to silence
}

TEST(Song, LoopRendersExactlyItsRowsAndNotesHaveThePitch) {
    auto s = song("tempo 120\nrows_per_beat 2\ninstrument i\n  wave sine\n  sustain 1\n  volume 0.5\nend\n"
                  "pattern p\n  i: A4 . . . . . . .\nend\norder p p\n");
    auto samples = SongRenderer::render(s, 44100);
    EXPECT_EQ(samples.size(), 176400u);  // 16 rows of 0.25 s
    int crossings = 0;
    // Counts rising zero crossings, one per cycle, from 0.1 s to 0.6 s, inside the first pattern's
    // 2 s. The tolerance of 2 covers cycles cut at either end.
    for (std::size_t k = 4410; k < 4410 + 44100 / 2; ++k)
        if (samples[k - 1] < 0 && samples[k] >= 0) ++crossings;
    EXPECT_NEAR(crossings, 220, 2);  // 440 Hz for half a second
    EXPECT_EQ(Song::noteFrequency("A4"), 440.0);
    // Four semitones above A4: 440 * 2^(4/12) is about 554.37.
    EXPECT_NEAR(Song::noteFrequency("C#5"), 554.37, 0.01);
    EXPECT_LT(Song::noteFrequency("H2"), 0);
}

TEST(SoundSources, FaultsNameFileAndLine) {
    struct Case {
        bool isSong;
        std::string text;
        int line;
        const char* needle;
    };
    const Case cases[] = {
        {false, "wave square\nwave organ\n", 2, "unknown waveform"},
        {false, "freq 440\nvolume 3\n", 2, "outside"},
        {false, "freq abc\n", 1, "expected a number"},
        {false, "freq 440\nbounce 1\n", 2, "unknown parameter"},
        {true, "instrument a\n  wave sine\n", 1, "has no \"end\""},
        {true, "instrument a\nend\npattern p\n  a: C4 . .\n  a: C4\nend\norder p\n", 5, "has 1 rows"},
        {true, "instrument a\nend\npattern p\n  b: C4\nend\n", 4, "not defined above"},
        {true, "instrument a\nend\npattern p\n  a: C4 Q9\nend\n", 4, "is not a note"},
        {true, "instrument a\nend\npattern p\n  a: C4\nend\norder q\n", 6, "not defined above"},
        {true, "tempo 120\n", 1, "no order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            if (c.isSong) song(c.text);
            else sfx(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const SourceError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
        }
    }
}
