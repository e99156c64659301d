// The sound manager: the level music from the first frame, the effect and music volumes the sound
// switches set, restarting music, missing clips, other sources, and the shortcuts without a manager.
#include "support/EngineFixture.h"

#include "core/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"

#include <gmock/gmock.h>

namespace test {
namespace {

using Clip = SoundManager::Clip;

// Gives each test a manager that has already run one frame, with its level music playing.
class SoundManagerTest : public EngineTest {
protected:
    eng::Audio audio{true, engine};
    SoundManager* sm = nullptr;

    void SetUp() override {
        auto& o = object("SoundManager");
        sm = &o.addComponent<SoundManager>();
        // The clips have to be set before the first frame, because that frame starts musicsGame.
        sm->musicsGame = Clip("music_level");
        sm->soundClick = Clip("click");
        sm->soundGameover = Clip("game_over");
        sm->soundGamefinish = Clip("level_finish");
        frames(1);
    }

    // Returns the latest play of a clip. If there is none, the test is marked as failed but goes
    // on with an empty record, so callers can read its fields without checking for null.
    const eng::PlayRecord& last(const char* clip) {
        const eng::PlayRecord* r = audio.lastPlay(clip);
        EXPECT_TRUE(r) << clip << " was not played";
        static const eng::PlayRecord none;
        return r ? *r : none;
    }
};

TEST_F(SoundManagerTest, TheLevelMusicLoopsFromTheFirstFrameAtItsVolume) {
    EXPECT_EQ(SoundManager::Instance(), sm);
    const eng::PlayRecord& music = last("music_level");
    EXPECT_TRUE(music.music);
    EXPECT_TRUE(music.loop);
    // No test has set a volume yet, so 0.5 is the manager's own starting volume for music.
    EXPECT_FLOAT_EQ(music.volume, 0.5f);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.5f);
    EXPECT_TRUE(sm->musicAudio->isPlaying());
}

// The volume heard is the product of the other two: 0.5 * 0.5 gives 0.25, and a sound volume of 0
// silences any effect.
struct VolumeCase {
    const char* name;
    float soundVolume;
    float volume; // of the one-shot
    float heard;
};

class SfxVolume : public SoundManagerTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SfxVolume, OneShotsAreHeardAtTheEffectVolumeTimesTheirOwn) {
    const VolumeCase& c = GetParam();
    // This overload sets the effect volume for the whole manager; the one without an argument
    // reads it.
    SoundManager::SoundVolume(c.soundVolume);
    SoundManager::PlaySfx(Clip("coin"), c.volume);
    EXPECT_FLOAT_EQ(last("coin").volume, c.heard);
    EXPECT_FALSE(last("coin").music);
}

INSTANTIATE_TEST_SUITE_P(SoundManager, SfxVolume, ::testing::Values(
    VolumeCase{"SoundOn", 1, 1, 1},
    VolumeCase{"SoundOnHalfVolume", 1, 0.5f, 0.5f},
    VolumeCase{"SoundOff", 0, 1, 0},
    VolumeCase{"SoundOffHalfVolume", 0, 0.5f, 0},
    VolumeCase{"QuieterEffects", 0.5f, 0.5f, 0.25f}
), [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, WithSoundOffEffectsAreSilentAndTheMusicIsUnaffected) {
    SoundManager::SoundVolume(0);
    SoundManager::PlaySfx(Clip("jump"));
    SoundManager::Click();
    sm->PlayGameOver(0.5f);
    // Counts audible plays, not all plays: a one-shot at volume 0 is still recorded, as the
    // SoundOff rows show.
    EXPECT_EQ(audio.audibleCount("jump") + audio.audibleCount("click") + audio.audibleCount("game_over"), 0);
    EXPECT_TRUE(sm->musicAudio->isPlaying());
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.5f);
    SoundManager::PlayMusic(Clip("music_home"));
    // New music started while the effects are off must be audible as well, not only the music that
    // was already playing.
    EXPECT_GT(last("music_home").volume, 0);
}

TEST_F(SoundManagerTest, WithMusicOffTheMusicIsSilentAndEffectsAreHeard) {
    SoundManager::MusicVolume(0);
    // Read from the source itself, since the music keeps playing and setting its volume makes no
    // new play record.
    EXPECT_FLOAT_EQ(sm->musicAudio->effectiveVolume(), 0);
    SoundManager::PlaySfx(Clip("jump"));
    EXPECT_EQ(audio.audibleCount("jump"), 1);
    // Switching music back on uses the manager's stored level volume, 0.5, which turning the
    // volume to 0 left unchanged.
    SoundManager::MusicVolume(sm->musicsGameVolume);
    EXPECT_FLOAT_EQ(sm->musicAudio->effectiveVolume(), 0.5f);
}

TEST_F(SoundManagerTest, PlayMusicWithTheClipAlreadyPlayingRestartsIt) {
    // The one play so far is from the first frame. PlayMusic() with the same clip makes it two and
    // ResetMusic() three, so neither skips a clip that is already playing.
    ASSERT_EQ(audio.playCount("music_level"), 1);
    SoundManager::PlayMusic(Clip("music_level"));
    EXPECT_EQ(audio.playCount("music_level"), 2);
    SoundManager::ResetMusic();
    EXPECT_EQ(audio.playCount("music_level"), 3);
    EXPECT_TRUE(sm->musicAudio->isPlaying());
}

TEST_F(SoundManagerTest, PlayMusicWithAVolumeSetsTheMusicVolume) {
    SoundManager::PlayMusic(Clip("music_home"), 0.8f);
    // The volume passed with the clip becomes the music volume from then on, not a factor for this
    // one play.
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(last("music_home").volume, 0.8f);
    EXPECT_EQ(sm->musicAudio->clip()->name(), "music_home");
}

TEST_F(SoundManagerTest, AMissingClipPlaysNothingAndLeavesTheMusicAlone) {
    // Removes the record of the level music, so an empty list afterwards means that none of the
    // four calls played anything.
    audio.clearRecords();
    SoundManager::PlaySfx(Clip());
    SoundManager::PlaySfx(Clip("no_such_sound"), 1);
    // The 0.9 must not be applied either: a clip that cannot be found leaves both the current
    // music and its volume of 0.5 as they were.
    SoundManager::PlayMusic(Clip("no_such_music"), 0.9f);
    SoundManager::PlaySound(Clip(), sm->soundFx.get());
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_TRUE(sm->musicAudio->isPlaying());
    EXPECT_EQ(sm->musicAudio->clip()->name(), "music_level");
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.5f);
}

TEST_F(SoundManagerTest, PauseMusicMutesAndUnmutesWithoutLosingItsPlace) {
    SoundManager::PauseMusic(true);
    // Pausing silences the source but keeps it running, which is why isPlaying() stays true.
    EXPECT_FLOAT_EQ(sm->musicAudio->effectiveVolume(), 0);
    EXPECT_TRUE(sm->musicAudio->isPlaying());
    SoundManager::PauseMusic(false);
    EXPECT_FLOAT_EQ(sm->musicAudio->effectiveVolume(), 0.5f);
    // Still the single play from the first frame, so lifting the pause did not start the clip
    // again.
    EXPECT_EQ(audio.playCount("music_level"), 1);
}

TEST_F(SoundManagerTest, PlaySoundOnAnotherSourceFollowsTheSoundSwitch) {
    // A source that the manager does not own; the effect volume must apply to it all the same.
    auto& engineSound = object("Engine").addComponent<eng::AudioSource>();
    SoundManager::PlaySound(Clip("footstep"), &engineSound, 0.5f);
    EXPECT_FLOAT_EQ(last("footstep").volume, 0.5f);
    SoundManager::SoundVolume(0);
    SoundManager::PlaySound(Clip("footstep"), &engineSound);
    EXPECT_FLOAT_EQ(last("footstep").volume, 0);
    // On the music source it becomes the music.
    SoundManager::PlaySound(Clip("music_home"), sm->musicAudio.get(), 0.3f);
    // The 0.3 is taken as the music volume here, where on any other source it would scale a single
    // sound.
    EXPECT_TRUE(last("music_home").music);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.3f);
}

TEST_F(SoundManagerTest, TheLevelEventSoundsAndTheClick) {
    SoundManager::Click();
    sm->ClickBut();
    sm->PlayClick();
    sm->PlayGameFinish(0.5f);
    // The three calls are different ways to the same click sound, and each plays it once.
    EXPECT_EQ(audio.playCount("click"), 3);
    EXPECT_FLOAT_EQ(last("level_finish").volume, 0.5f);
}

TEST_F(SoundManagerTest, ASwitchedOffManagerPlaysNothing) {
    // Clears the level music from the records, so that only plays made after switching off would
    // count.
    audio.clearRecords();
    sm->gameObject().setActive(false);
    SoundManager::PlaySfx(Clip("jump"));
    SoundManager::PlayMusic(Clip("music_home"));
    EXPECT_TRUE(audio.plays().empty());
}

// Uses the plain engine fixture, because SoundManagerTest would create a manager. It brings its
// own audio to prove that nothing is played.
TEST_F(EngineTest, WithoutASoundManagerTheShortcutsDoNothing) {
    eng::Audio audio{true, engine};
    ASSERT_EQ(SoundManager::Instance(), nullptr);
    SoundManager::PlaySfx(Clip("jump"));
    SoundManager::PlaySfx(Clip("jump"), 0.5f);
    SoundManager::PlayMusic(Clip("music_level"));
    SoundManager::PlayMusic(Clip("music_level"), 1);
    SoundManager::Click();
    SoundManager::ResetMusic();
    SoundManager::PauseMusic(true);
    SoundManager::MusicVolume(1);
    SoundManager::SoundVolume(1);
    // With no manager a null source must be accepted too.
    SoundManager::PlaySound(Clip("jump"), nullptr);
    // Both volumes read 0 although they were just set to 1: with no manager there is nowhere to
    // keep them.
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0);
    EXPECT_TRUE(audio.plays().empty());
}

} // namespace
} // namespace test
