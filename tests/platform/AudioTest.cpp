// The silent mixer: what played, how often and how loud; bus volumes; one-shots, loops, music.
#include "support/EngineFixture.h"

#include "platform/assets/AssetPaths.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"

#include <filesystem>
#include <unistd.h>
#include <fstream>

using namespace eng;

namespace test {
namespace {

// Test processes run in parallel: each gets its own folder.
std::string uniqueTempDir(const char* what) {
    // The running test's name also keeps tests within one process apart. current_test_info() is
    // null while no test runs, so call this only from a fixture or a test body.
    return (std::filesystem::temp_directory_path() /
            (std::string(what) + "-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
        .string();
}

// A mono 16-bit WAV of the given length, silent.
void writeWav(const std::string& path, float seconds) {
    const int rate = 22050;
    // Each sample takes two bytes and a fraction of a sample is dropped: 0.25 s gives 5512 samples
    // and 11024 data bytes.
    uint32_t samples = uint32_t(seconds * rate), data = samples * 2;
    std::ofstream f(path, std::ios::binary);
    // Both helpers write the host's byte order, which matches WAV's little-endian fields on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data chunk's header, then the samples.
    u32(36 + data);
    f << "WAVEfmt ";
    // A 16-byte format chunk: PCM, one channel, the sample rate, bytes per second (22050 * 2 =
    // 44100), bytes per sample frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f << "data";
    u32(data);
    std::string zeros(data, '\0');
    f.write(zeros.data(), std::streamsize(zeros.size()));
}

// Gives every test a folder with three silent clips, the asset roots pointed at it and a fresh
// silent mixer on the fixture's engine.
class AudioTest : public EngineTest {
protected:
    std::string dir = uniqueTempDir("audio-test");
    // Read while the fixture is constructed, before SetUp() replaces both roots, so that
    // TearDown() can put them back.
    std::string oldRoot = AssetPaths::root(), oldGen = AssetPaths::generatedRoot();
    std::unique_ptr<Audio> audio;

    void SetUp() override {
        std::filesystem::create_directories(dir + "/sound");
        writeWav(dir + "/sound/jump.wav", 0.25f);
        writeWav(dir + "/sound/theme.wav", 2.0f);
        writeWav(dir + "/sound/engine.wav", 0.5f);
        AssetPaths::setRoot(dir);
        AssetPaths::setGeneratedRoot(dir + "/generated");
        // Clips cached under the former roots must go, or a name could still give a clip from
        // another test's folder.
        AudioClip::clearCache();
        // The first argument asks for the silent mixer; the backend test at the end passes false
        // instead.
        audio = std::make_unique<Audio>(true, engine);
    }
    void TearDown() override {
        // The mixer goes first, before the clip cache is emptied and the files are deleted.
        audio.reset();
        AudioClip::clearCache();
        AssetPaths::setRoot(oldRoot);
        AssetPaths::setGeneratedRoot(oldGen);
        std::filesystem::remove_all(dir);
    }
    AudioSource& source(const std::string& name) { return object(name).addComponent<AudioSource>(); }
};

TEST_F(AudioTest, ClipsLoadByNameWithTheirLength) {
    auto c = AudioClip::loadAsset("jump");
    ASSERT_NE(c, nullptr);
    // The file holds whole samples only, 5512 / 22050 = 0.24998 s, hence the tolerance.
    EXPECT_NEAR(c->length(), 0.25f, 1e-3);
    // Compares pointers: a second load of the same path must return the same clip object, not an
    // equal copy.
    EXPECT_EQ(AudioClip::loadAsset("sound/jump.wav"), AudioClip::loadAsset("sound/jump.wav"));
    LogRecorder log;
    EXPECT_EQ(AudioClip::loadAsset("nothing"), nullptr);
    EXPECT_TRUE(log.contains("audio clip 'nothing'"));
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load tries to parse them.
    std::ofstream(dir + "/sound/broken.wav") << "RIFF not really";
    EXPECT_EQ(AudioClip::loadAsset("broken"), nullptr);
    EXPECT_TRUE(log.contains("broken"));
}

TEST_F(AudioTest, TheSilentMixerRecordsEachPlayWithItsVolume) {
    auto& s = source("player");
    s.volume = 0.8f;
    auto jump = AudioClip::loadAsset("jump");
    s.playOneShot(jump, 0.5f);
    s.playOneShot(jump);
    frames(1);
    s.playOneShot(nullptr); // a missing clip plays nothing
    EXPECT_TRUE(audio->silent());
    EXPECT_EQ(audio->playCount("jump"), 2);
    // Three calls but two records: the null clip leaves no entry at all.
    EXPECT_EQ(audio->plays().size(), 2u);
    EXPECT_FLOAT_EQ(audio->plays()[0].volume, 0.4f) << "source volume x scale";
    EXPECT_FLOAT_EQ(audio->lastPlay("jump")->volume, 0.8f);
    // Both one-shots came before frames(1), so they carry the same frame number.
    EXPECT_EQ(audio->plays()[1].frame, audio->plays()[0].frame);
}

TEST_F(AudioTest, OneShotAtSoundVolumeZeroIsSilentWhileMusicIsUnaffected) {
    auto& music = source("music");
    // This flag puts the source under the music volume; sources without it follow the effects
    // volume.
    music.music = true;
    music.loop = true;
    music.volume = 0.5f;
    music.setClip("theme");
    auto& sfx = source("sfx");
    audio->setEffectsVolume(0);
    music.play();
    sfx.playOneShot(AudioClip::loadAsset("jump"), 1);
    frames(1);
    EXPECT_EQ(audio->playCount("jump"), 1);
    EXPECT_EQ(audio->audibleCount("jump"), 0) << "recorded, but at gain 0";
    EXPECT_EQ(audio->audibleCount("theme"), 1);
    EXPECT_FLOAT_EQ(audio->lastPlay("theme")->volume, 0.5f);
    EXPECT_TRUE(audio->lastPlay("theme")->music);
    EXPECT_TRUE(music.isPlaying());
    // And the other way round.
    audio->setEffectsVolume(1);
    // The theme is already playing here, so the bus change has to reach a running source: 0.5 * 0
    // = 0.
    audio->setMusicVolume(0);
    sfx.playOneShot(AudioClip::loadAsset("jump"), 0.5f);
    // The jump has now been played twice, but the first play was recorded at gain 0 and still does
    // not count as audible.
    EXPECT_EQ(audio->audibleCount("jump"), 1);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0);
}

TEST_F(AudioTest, MuteAndVolumeApplyToOneShotsAndPlayingLoops) {
    auto& s = source("engine");
    s.setClip("engine");
    s.loop = true;
    s.mute = true;
    s.play();
    s.playOneShot(AudioClip::loadAsset("jump"));
    // Mute counts as gain 0 for the source's own clip and for its one-shots alike.
    EXPECT_EQ(audio->audibleCount("engine"), 0);
    EXPECT_EQ(audio->audibleCount("jump"), 0);
    s.mute = false;
    s.volume = 0.85f;
    frames(1);
    EXPECT_FLOAT_EQ(s.effectiveVolume(), 0.85f);
    // Mute only silenced the loop; it went on playing and is heard again without another play().
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioTest, ALoopPlaysOnWhileAOnceClipEndsAfterItsLength) {
    auto& loop = source("loop");
    loop.setClip("jump");
    loop.loop = true;
    loop.play();
    auto& once = source("once");
    once.setClip("jump");
    once.play();
    // Six frames for 0.1 s means steps of 1/60 s, so the clip is checked on both sides of its 0.25
    // s end.
    frames(6); // 0.1 s
    EXPECT_TRUE(once.isPlaying());
    frames(12); // 0.3 s in all: the 0.25 s clip is over
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(loop.isPlaying());
    loop.stop();
    EXPECT_FALSE(loop.isPlaying());
}

TEST_F(AudioTest, PlayRestartsAndDisablingStops) {
    auto& s = source("s");
    s.setClip("engine");
    s.loop = true;
    s.play();
    s.play();
    // A second play() on a playing source is not ignored: it starts the clip over and adds a
    // record.
    EXPECT_EQ(audio->playCount("engine"), 2);
    EXPECT_TRUE(s.isPlaying());
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheSourceIsEnabled) {
    auto& o = object("ambience");
    // The object is inactive before the component is added, so the flag and the clip can be set
    // before the source is first enabled.
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.playOnAwake = true;
    s.setClip("engine");
    EXPECT_EQ(audio->playCount("engine"), 0);
    o.setActive(true);
    EXPECT_EQ(audio->playCount("engine"), 1);
}

} // namespace
} // namespace test

namespace test {
namespace {

// The SDL2_mixer backend on SDL's dummy audio driver: real decoding, resampling and channels.
TEST_F(AudioTest, TheMixerBackendPlaysLoopsAndPitchedClips) {
    // Without this reset the assignment below would construct the second mixer while the first
    // still exists.
    audio.reset();
    audio = std::make_unique<Audio>(false, engine);
    // A mixer that was asked for sound can still end up silent, and then there is no backend to
    // test.
    if (audio->silent()) GTEST_SKIP() << "no audio device, not even the dummy driver";
    auto& s = source("steps");
    s.setClip("engine");
    s.loop = true;
    s.pitch = 1.5f;
    s.play();
    EXPECT_TRUE(s.isPlaying());
    // Changed while the loop plays, so the two frames that follow run with a new volume on a live
    // channel.
    s.volume = 0.3f;
    frames(2);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    auto& m = source("music");
    m.music = true;
    m.setClip("theme");
    m.play();
    EXPECT_TRUE(m.isPlaying());
    // The backend keeps the same play records as the silent mixer, and a loop counts as one play.
    EXPECT_EQ(audio->playCount("engine"), 1);
    EXPECT_FLOAT_EQ(audio->lastPlay("engine")->pitch, 1.5f);
    // Many overlapping one-shots never fail, even past the channel count.
    for (int i = 0; i < 100; ++i) s.playOneShot(AudioClip::loadAsset("jump"), 0.5f);
    // Every call is recorded, whether or not a channel was free for it.
    EXPECT_EQ(audio->playCount("jump"), 100);
}

} // namespace
} // namespace test
