// Checkpoints and the finish flag, touched by the player: a checkpoint counts once and never moves
// the respawn point back; the flag finishes a running level once and shows itself reached.
#include "LevelFlowFixture.h"

#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"

#include <gmock/gmock.h>

namespace test {
namespace {

// The second touch must add no sound, hence the count stays at 1. The death afterwards proves that
// the checkpoint is used and not only remembered.
TEST_F(LevelFlowTest, ACheckpointBecomesTheRespawnPointAndSoundsOnce) {
    startFlowLevel();
    checkpoint("CheckPoint A").OnTrigger();
    EXPECT_EQ(gm().currentCheckpoint.get(), find("CheckPoint A"));
    EXPECT_EQ(played("checkpoint"), 1);
    checkpoint("CheckPoint A").OnTrigger();
    EXPECT_EQ(played("checkpoint"), 1) << "a spent checkpoint is silent";

    level().KillPlayer();
    run(GameManager::respawnDelay);
    // player() is asked again after the wait because a respawn creates a new player object; a
    // reference taken before the death would point at the old one.
    EXPECT_EQ(player().gameObject().transform().position(), (eng::Vec3{20, 2, 0}));
}

// The order A, B, A is the point: the third touch must neither move the respawn point back nor
// sound, so two sounds are expected for three touches and the player returns at B.
TEST_F(LevelFlowTest, RunningBackThroughAnOlderCheckpointKeepsTheNewerOne) {
    startFlowLevel();
    checkpoint("CheckPoint A").OnTrigger();
    checkpoint("CheckPoint B").OnTrigger();
    checkpoint("CheckPoint A").OnTrigger();
    EXPECT_EQ(gm().currentCheckpoint.get(), find("CheckPoint B"));
    EXPECT_EQ(played("checkpoint"), 2);

    level().KillPlayer();
    run(GameManager::respawnDelay);
    EXPECT_EQ(player().gameObject().transform().position(), (eng::Vec3{40, 3, 0}));
}

TEST_F(LevelFlowTest, ACheckpointCountsAlsoWhileTheLevelIsHeld) {
    startFlowLevel();
    // The state is forced by hand. Unlike the flag, a checkpoint does not require Playing.
    gm().State = GameState::Waiting; // a boss intro
    checkpoint("CheckPoint B").OnTrigger();
    EXPECT_EQ(gm().currentCheckpoint.get(), find("CheckPoint B"));
}

TEST_F(LevelFlowTest, TheFlagFinishesTheLevelOnceAndShowsItselfReached) {
    startFlowLevel();
    auto* sprite = find("Flag")->getComponent<eng::SpriteRenderer>();
    ASSERT_TRUE(sprite->sprite());
    EXPECT_EQ(sprite->sprite()->name(), "art/objects.json#finish/off");

    flag().OnTrigger();
    EXPECT_EQ(gm().State, GameState::Success);
    flag().OnTrigger();
    // The extra half second goes past the finish delay, so a second finish caused by the repeated
    // touch would show up in the exact event lists below.
    run(GameManager::finishDelay + 0.5f);
    EXPECT_THAT(eventsOf("Ear"), ::testing::ElementsAre("IPlay", "ISuccess"));
    EXPECT_THAT(eventsOf("menu"), ::testing::ElementsAre("Gamefinish"));
    EXPECT_EQ(played("level_finish"), 1);
    EXPECT_EQ(sprite->sprite()->name(), "art/objects.json#finish/on");
}

// A touch during GameOver is refused without using the flag up: its image stays off, and the same
// flag finishes the level once the respawn has brought Playing back.
TEST_F(LevelFlowTest, TheFlagDoesNothingOutsidePlaying) {
    startFlowLevel();
    level().KillPlayer();
    ASSERT_EQ(gm().State, GameState::GameOver);
    flag().OnTrigger(); // the dying player slides into it
    EXPECT_EQ(gm().State, GameState::GameOver);
    EXPECT_EQ(find("Flag")->getComponent<eng::SpriteRenderer>()->sprite()->name(), "art/objects.json#finish/off");
    run(GameManager::respawnDelay);
    flag().OnTrigger();
    EXPECT_EQ(gm().State, GameState::Success);
}

// Here the touch comes from movement and not from a direct OnTrigger call. The trigger collider is
// disabled after the first pass, so walking out to 10 and back to 20 gives no second sound.
TEST_F(LevelFlowTest, RunningThroughACheckpointFiresItOnceAndSwitchesItsTriggerOff) {
    startFlowLevel();
    auto* trigger = find("CheckPoint A")->getComponent<eng::BoxCollider>();
    walkTo(20);
    run(kStep);
    EXPECT_EQ(gm().currentCheckpoint.get(), find("CheckPoint A"));
    EXPECT_EQ(played("checkpoint"), 1);
    EXPECT_FALSE(trigger->enabled());
    walkTo(10);
    run(kStep);
    walkTo(20);
    run(kStep);
    EXPECT_EQ(played("checkpoint"), 1);
}

// The stop at 40 touches checkpoint B on the way, so the run ends with both a finished level and B
// as the respawn point.
TEST_F(LevelFlowTest, RunningIntoTheFlagFinishesTheLevel) {
    startFlowLevel();
    walkTo(40);
    run(kStep);
    walkTo(60);
    run(kStep);
    EXPECT_EQ(gm().State, GameState::Success);
    EXPECT_EQ(gm().currentCheckpoint.get(), find("CheckPoint B"));
}

TEST_F(EngineTest, ATouchedCheckpointShowsItsCheckedImage) {
    auto& o = object("Post");
    auto& sprite = o.addComponent<eng::SpriteRenderer>();
    sprite.setSprite("art/objects#checkpoint/off");
    o.addComponent<eng::BoxCollider>().setTrigger(true);
    auto& cp = o.addComponent<CheckPoint>();
    // The asset is requested as "art/objects#..." while the loaded sprite reports
    // "art/objects.json#...", which is why the expected name differs from this one.
    cp.checkedImage = eng::Asset<eng::Sprite>("art/objects#checkpoint/on");
    cp.OnTrigger();
    ASSERT_TRUE(sprite.sprite());
    EXPECT_EQ(sprite.sprite()->name(), "art/objects.json#checkpoint/on");
}

TEST_F(EngineTest, ACheckpointWithoutABoxTriggerIsReported) {
    // The recorder has to exist before the component is added, or the message would be missed.
    LogRecorder log;
    object("Lonely").addComponent<CheckPoint>();
    EXPECT_TRUE(log.contains("CheckPoint 'Lonely' at (0, 0) needs a box-shaped trigger collider"));
}

} // namespace
} // namespace test
