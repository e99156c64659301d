// The character picked in the home scene replaces the scene's player; floating texts and counters.
#include "LevelFixture.h"

#include "platform/scene/TemplateLibrary.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace test {
namespace {

// Call holder() before the level is loaded: the pick is read while the level is set up.
class CharacterTest : public LevelTest {
protected:
    // The holder survives scene loads, as the real one does.
    StandInHolder& holder(eng::SceneObject* picked) {
        // Created in whichever scene is active now, so it has to be marked as kept before the
        // level load replaces that scene.
        eng::SceneObject& o = engine.activeScene().createObject("CharacterHolder");
        auto& h = o.addComponent<StandInHolder>();
        h.picked = picked;
        engine.keepAcrossLoads(o);
        return h;
    }
    // A template rather than an object in a scene. Its health of 5 is what the tests look for in
    // the player made from it.
    eng::SceneObject& knight() {
        eng::SceneObject& t = engine.templates().create("Knight");
        t.addComponent<StandInPlayer>().health = 5;
        return t;
    }
};

TEST_F(CharacterTest, ThePickedCharacterReplacesTheScenePlayerWhereItStood) {
    holder(&knight());
    startLevel();
    EXPECT_EQ(player().name(), "Knight");
    EXPECT_EQ(player().health, 5);
    // (2, 1, 0) is where the level places its own player, and the picked one takes over that spot.
    EXPECT_EQ(player().gameObject().transform().position(), eng::Vec3(2, 1, 0));
    EXPECT_EQ(gm().currentPlayerPos, eng::Vec3(2, 1, 0));
    EXPECT_TRUE(player().isPlaying);
    // Log entries are grouped by object name and generation, so a scene player that ran would show
    // up under its own name, not under Knight.
    EXPECT_TRUE(eventsOf("Player#1").empty() && eventsOf("Player#0").empty())
        << "the replaced scene player never runs";
    EXPECT_EQ(livePlayers().size(), 1u);
    // The list holds IListener pointers, so the player is converted to that type before comparing.
    // It takes the first place, as the scene's player does without a pick.
    EXPECT_EQ(gm().listeners().front(), dynamic_cast<IListener*>(&player()));

    gm().GameOver();
    seconds(GameManager::respawnDelay);
    EXPECT_EQ(player().name(), "Knight") << "respawns are copies of the picked character";
    EXPECT_EQ(player().generation, 2);
}

// Only a scene medium of 1 reaches the picked character, through exactly one setup call; with 0 or
// 2 its medium stays 0 and no setup call is made.
TEST_F(CharacterTest, AWaterLevelPutsThePickedCharacterInWater) {
    struct Row {
        int sceneMedium;
        int medium;
        int setupCalls;
    };
    for (Row r : {Row{0, 0, 0}, Row{1, 1, 1}, Row{2, 0, 0}}) {
        SCOPED_TRACE(r.sceneMedium);
        holder(&knight());
        loadLevel(R"(, "medium": )" + std::to_string(r.sceneMedium));
        EXPECT_EQ(player().medium, r.medium);
        EXPECT_EQ(player().setupCalls, r.setupCalls);
        EXPECT_FALSE(gm().isInDialogue);
        // Clears up between rows. Replacing the scene does not remove the holder, since it is kept
        // across loads, so it is destroyed separately and a frame is run to complete that.
        // Otherwise the next row would find two holders.
        engine.replaceActiveScene(std::make_unique<eng::Scene>("Empty"));
        for (auto* h : engine.findObjectsOfType<StandInHolder>()) engine.destroy(h->gameObject());
        frames(1);
    }
}

TEST_F(CharacterTest, WithoutAPickedCharacterTheScenePlayerStays) {
    // The holder is present but holds no pick, which has to count as no choice and leave the
    // scene's player as the first generation.
    holder(nullptr);
    startLevel();
    EXPECT_EQ(player().name(), "Player");
    EXPECT_EQ(player().generation, 1);
}

TEST_F(CharacterTest, APickedTemplateWithoutAPlayerIsReportedAndTheScenePlayerStays) {
    // Has to exist before startLevel(), because the message is logged while the level is set up.
    LogRecorder log;
    holder(&engine.templates().create("Statue"));
    startLevel();
    EXPECT_TRUE(log.contains("character template 'Statue' has no player component"));
    EXPECT_EQ(player().name(), "Player");
}

class FloatingTextTest : public LevelTest {
protected:
    // Searches afresh on each call, so a result is valid only until texts are added or destroyed.
    std::vector<StandInFloatingText*> texts() { return engine.findObjectsOfType<StandInFloatingText>(); }
};

TEST_F(FloatingTextTest, ShownOnlyWhilePlaying) {
    startLevel();
    for (GameState s : {GameState::Menu, GameState::GameOver, GameState::Success, GameState::Pause, GameState::Waiting}) {
        // Writes the state directly, so no game-over or pause handling runs and only the check in
        // ShowFloatingText() is exercised.
        gm().State = s;
        gm().ShowFloatingText("x", {1, 1, 0}, eng::Color::white());
    }
    EXPECT_THAT(texts(), IsEmpty());
    gm().State = GameState::Playing;
    gm().ShowFloatingText("x", {1, 1, 0}, eng::Color::white());
    EXPECT_EQ(texts().size(), 1u);
}

TEST_F(FloatingTextTest, CountersFloatTheirAmountOnTheCanvasAtTheScreenPoint) {
    startLevel();
    eng::SceneObject& coin = engine.activeScene().createObject("Coin");
    // The z of -3 is there to be ignored: the expected screen point is that of (1, 2, 0).
    coin.transform().setPosition({1, 2, -3});
    struct Row {
        std::function<void()> add;
        const char* text;
        eng::Color color;
    };
    // The bullet row shows a fixed label instead of its amount of 6, while points and coins show a
    // plus sign and the number.
    const std::vector<Row> rows{
        {[&] { gm().AddPoint(50, coin.transform()); }, "+50", eng::Color(1, 0.92f, 0.016f, 1)},
        {[&] { gm().AddCoin(1, coin.transform()); }, "+1", eng::Color(1, 0.92f, 0.016f, 1)},
        {[&] { gm().AddNormalBullet(6, coin.transform()); }, "Bullet+", eng::Color::white()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Removes the previous row's text, and the frame completes the removal, so the single text
        // found afterwards belongs to this row.
        for (auto* t : texts()) engine.destroy(t->gameObject());
        frames(1);
        r.add();
        ASSERT_EQ(texts().size(), 1u);
        StandInFloatingText& t = *texts()[0];
        EXPECT_EQ(t.text, r.text);
        EXPECT_EQ(t.color, r.color);
        EXPECT_EQ(t.gameObject().parentObject(), find("Canvas"));
        EXPECT_EQ(t.gameObject().transform().position(), eng::Vec3(15, 27, 0)) << "the screen point of (1, 2, 0)";
    }
    // Each counter was raised once, by 50 and by 1, so the totals also show that the calls add the
    // amount exactly once.
    EXPECT_EQ(gm().Point, 50);
    EXPECT_EQ(gm().Coin, 1);
}

TEST_F(FloatingTextTest, WithoutACanvasTheTextStandsInTheWorld) {
    startLevel();
    // Empties the menu's reference to its canvas, which is where the parent for floating texts
    // comes from.
    find("Menu")->getComponent<StandInMenu>()->canvas.reset();
    // With no canvas the point is not turned into a screen position: (4, 5, 6) is used as a world
    // position with z set to 0, giving (4, 5, 0).
    gm().ShowFloatingText("+5", {4, 5, 6}, eng::Color::white());
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0]->gameObject().parentObject(), nullptr);
    EXPECT_EQ(texts()[0]->gameObject().transform().position(), eng::Vec3(4, 5, 0));
}

TEST_F(FloatingTextTest, BulletsAreSavedAtOnceAndADeathDoesNotTakeThemBack) {
    startLevel();
    gm().AddNormalBullet(5, find("Enemy")->transform());
    // Checked right after the call, before any scene change or end of the level could have saved
    // the count.
    EXPECT_EQ(GlobalValue::normalBullet(), 15);
    gm().GameOver();
    seconds(2);
    // Leaving the level as well shows that neither the death nor the scene change puts an older
    // count back.
    engine.scenes().load("MainMenu");
    frames(1);
    EXPECT_EQ(GlobalValue::normalBullet(), 15);
}

} // namespace
} // namespace test
