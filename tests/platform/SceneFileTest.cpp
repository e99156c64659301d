/*
 * Writes scene and template JSON into a temporary asset folder, loads it through the engine and
 * checks the objects, fields and references that come out, or the error that is logged. A scene
 * name has to be registered with setScene before it can be loaded, and template paths are looked
 * up under the asset root that the fixture sets. The refusal tests load a good scene first, so
 * that they can show a failed load leaves it in place. The remaining tests cover when a load takes
 * effect: at once outside a frame, at the frame's end inside one, and on permission when
 * asynchronous.
 */
#include "CoreTestComponents.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "platform/assets/AssetPaths.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TemplateLibrary.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace test {
namespace {

class SceneFileTest : public EngineTest {
protected:
    TempDir dir;
    // Read while the fixture is constructed, before SetUp replaces the root, so it holds the value
    // to put back.
    std::string previousRoot = eng::AssetPaths::root();

    // The journal is shared between tests, so entries left by an earlier one would spoil the order
    // checks. The root has to point at the folder before any load, because scenes and templates
    // are named by relative path.
    void SetUp() override {
        journal().clear();
        eng::AssetPaths::setRoot(dir.str());
        dir.write("templates/Coin.json", R"({
            "name": "Coin", "tag": "Coin", "layer": "Trigger",
            "components": [{"type": "Configured", "count": 1, "target": "sparkle"}],
            "children": [{"id": "sparkle", "name": "Sparkle", "position": [0, 0.5],
                          "components": [{"type": "Recorder", "logUpdates": false}]}]
        })");
    }
    // The root is static and outlives the fixture; without this, later tests would look for their
    // assets in this test's folder.
    void TearDown() override { eng::AssetPaths::setRoot(previousRoot); }

    // Each call overwrites the same file and makes "Test" the active scene. Called outside a
    // frame, the load is complete on return, so find() can be used straight away. A failed
    // ASSERT_TRUE ends only this helper, not the calling test.
    void load(const std::string& json) {
        dir.write("scenes/test.json", json);
        engine.scenes().setScene("Test", "scenes/test.json");
        ASSERT_TRUE(engine.scenes().load("Test"));
    }
    eng::SceneObject* find(const std::string& name) { return engine.activeScene().find(name); }
};

TEST_F(SceneFileTest, FieldsOfEveryKindAreReadFromTheFile) {
    load(R"({"objects": [
        {"id": "hero", "name": "Hero", "tag": "Player", "layer": "Player", "position": [1, 2, -1], "rotation": 90, "scale": [-1, 1],
         "components": [{"type": "Recorder"}]},
        {"name": "Config", "components": [{"type": "Configured",
            "flag": true, "count": 7, "speed": 2.5, "label": "hi", "mood": "Angry",
            "offset": [1, -1], "tint": "#FF000080", "mask": ["Ground", "Platform"],
            "numbers": [1, 2, 3], "path": [{"position": [1, 1], "wait": 0.5}, {"position": [2, 2, 0]}],
            "target": "hero", "recorder": "hero", "prefab": "templates/Coin.json"}]}
    ]})");
    eng::SceneObject* hero = find("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->tag(), "Player");
    EXPECT_EQ(hero->layer(), eng::Layers::byName("Player"));
    EXPECT_EQ(hero->transform().position(), eng::Vec3(1, 2, -1));
    // The file gives two numbers for the scale; z is filled in as 1.
    EXPECT_EQ(hero->transform().localScale(), eng::Vec3(-1, 1, 1));

    auto* c = find("Config")->getComponent<Configured>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->count, 7);
    EXPECT_FLOAT_EQ(c->speed, 2.5f);
    EXPECT_EQ(c->label, "hi");
    EXPECT_EQ(c->mood, Mood::Angry);
    EXPECT_EQ(c->offset, eng::Vec2(1, -1));
    EXPECT_FLOAT_EQ(c->tint.r, 1.0f);
    // The last two hex digits of the colour are alpha: 80 is 128 of 255.
    EXPECT_NEAR(c->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(c->mask, eng::Layers::mask({"Ground", "Platform"}));
    EXPECT_THAT(c->numbers, ElementsAre(1, 2, 3));
    ASSERT_EQ(c->path.size(), 2u);
    EXPECT_FLOAT_EQ(c->path[0].wait, 0.5f);
    EXPECT_FLOAT_EQ(c->path[1].wait, 0.0f) << "a record field left out keeps its default";
    // References go by "id", not by name: "hero" finds the object named Hero. The same id in the
    // recorder field yields that object's Recorder, since the field's type decides what is looked
    // up.
    EXPECT_EQ(c->target.get(), hero);
    EXPECT_EQ(c->recorder.get(), hero->getComponent<Recorder>());
    ASSERT_TRUE(c->prefab);
    // A template path in a reference field gives the template itself, not an instance placed in
    // the scene.
    EXPECT_TRUE(c->prefab->isTemplate());
    EXPECT_EQ(engine.scenes().activeName(), "Test");
}

TEST_F(SceneFileTest, FieldsLeftOutKeepTheirInitialisers) {
    load(R"({"objects": [{"name": "Config", "components": [{"type": "Configured"}]}]})");
    auto* c = find("Config")->getComponent<Configured>();
    EXPECT_EQ(c->count, 3);
    EXPECT_EQ(c->label, "default");
    EXPECT_EQ(c->offset, eng::Vec2(0.5f, 0.25f));
}

TEST_F(SceneFileTest, TemplateInstancesTakeOverridesAndKeepTheirOwnReferences) {
    load(R"({"objects": [
        {"template": "templates/Coin.json", "name": "Coin A", "position": [5, 0]},
        {"template": "templates/Coin.json", "name": "Coin B", "position": [6, 0],
         "overrides": {"Configured": {"count": 5}, "Sparkle/Recorder": {"logUpdates": true}}}
    ]})");
    eng::SceneObject* a = find("Coin A");
    eng::SceneObject* b = find("Coin B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "Coin");
    // A keeps the template's count of 1 while B's override gives 5. An override key is a component
    // type, with the child's path in front when it isn't on the root: "Sparkle/Recorder".
    EXPECT_EQ(a->getComponent<Configured>()->count, 1);
    EXPECT_EQ(b->getComponent<Configured>()->count, 5);
    // Each instance's reference points into its own tree, not at the template's child.
    EXPECT_EQ(a->getComponent<Configured>()->target.get(), &a->transform().find("Sparkle")->gameObject());
    EXPECT_EQ(b->getComponent<Configured>()->target.get(), &b->transform().find("Sparkle")->gameObject());
    EXPECT_FALSE(a->transform().find("Sparkle")->gameObject().getComponent<Recorder>()->logUpdates);
    EXPECT_TRUE(b->transform().find("Sparkle")->gameObject().getComponent<Recorder>()->logUpdates);
    // The child's local (0, 0.5) is added to the instance's own (6, 0).
    EXPECT_EQ(b->transform().find("Sparkle")->position(), eng::Vec3(6, 0.5f, 0));
}

TEST_F(SceneFileTest, EveryObjectIsCreatedBeforeAnyIsEnabled) {
    load(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]},
                         {"name": "B", "components": [{"type": "Recorder"}]},
                         {"name": "Off", "active": false, "components": [{"type": "Recorder"}]}]})");
    // All creates come before the first enable, so a component can rely on the other active
    // objects when it is enabled. The inactive object gets neither call.
    EXPECT_THAT(journal(), ElementsAre("A.create", "B.create", "A.enable", "B.enable"));
}

struct MalformedCase {
    const char* what;
    const char* json;
    const char* message;
};

class MalformedSceneTest : public SceneFileTest, public ::testing::WithParamInterface<MalformedCase> {};

// A good scene is loaded first; its object and its active name must both survive the refused load.
TEST_P(MalformedSceneTest, IsRefusedWithAnErrorNamingTheFileAndObjectAndChangesNothing) {
    load(R"({"objects": [{"name": "Before", "components": [{"type": "Recorder"}]}]})");
    dir.write("scenes/bad.json", GetParam().json);
    engine.scenes().setScene("Bad", "scenes/bad.json");
    // Set up after the good load, so the lines it holds come from the refused one.
    LogRecorder log;
    EXPECT_FALSE(engine.scenes().load("Bad"));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_THAT(log.lines.back(), HasSubstr("scenes/bad.json"));
    EXPECT_THAT(log.lines.back(), HasSubstr(GetParam().message));
    EXPECT_NE(find("Before"), nullptr) << "the scene that was there stays";
    EXPECT_EQ(engine.scenes().activeName(), "Test");
}

// Each message is matched as a part of the last log line. Nested objects are named by their path,
// as in Root/Arm, and misspelt keys are refused rather than skipped: "cuont" and "postion" are
// both errors.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSceneTest,
    ::testing::Values(
        MalformedCase{"not json", "{\"objects\": [", "not valid JSON"},
        MalformedCase{"not an object", "[]", "must be a JSON object"},
        MalformedCase{"no objects", "{}", "needs an \"objects\" list"},
        MalformedCase{"unknown type", R"({"objects": [{"name": "Gun", "components": [{"type": "Nope"}]}]})",
                      "object 'Gun': unknown component type 'Nope'"},
        MalformedCase{"wrong field type",
                      R"({"objects": [{"name": "Cfg", "components": [{"type": "Configured", "count": "three"}]}]})",
                      "object 'Cfg', component Configured: field 'count': expected an integer"},
        MalformedCase{"unknown field", R"({"objects": [{"name": "Cfg", "components": [{"type": "Configured", "cuont": 1}]}]})",
                      "unknown field 'cuont'"},
        MalformedCase{"bad enum", R"({"objects": [{"name": "Cfg", "components": [{"type": "Configured", "mood": "Sad"}]}]})",
                      "one of Calm, Angry"},
        MalformedCase{"bad layer name in mask",
                      R"({"objects": [{"name": "Cfg", "components": [{"type": "Configured", "mask": ["Grund"]}]}]})",
                      "no layer named 'Grund'"},
        MalformedCase{"dangling reference",
                      R"({"objects": [{"name": "Cfg", "components": [{"type": "Configured", "target": "ghost"}]}]})",
                      "no object or template 'ghost'"},
        MalformedCase{"reference without the component",
                      R"({"objects": [{"id": "x", "name": "X"}, {"name": "Cfg", "components": [{"type": "Configured", "recorder": "x"}]}]})",
                      "has no component of the field's type"},
        MalformedCase{"nested child error",
                      R"({"objects": [{"name": "Root", "children": [{"name": "Arm", "position": [1]}]}]})",
                      "object 'Root/Arm': transform"},
        MalformedCase{"duplicate id", R"({"objects": [{"id": "a", "name": "A"}, {"id": "a", "name": "B"}]})", "used twice"},
        MalformedCase{"missing template", R"({"objects": [{"template": "templates/Nope.json"}]})", "could not be loaded"},
        MalformedCase{"path outside the assets", R"({"objects": [{"template": "../../etc/passwd.json"}]})",
                      "could not be loaded"},
        MalformedCase{"override of a missing child",
                      R"({"objects": [{"template": "templates/Coin.json", "overrides": {"Nose/Recorder": {}}}]})",
                      "no child 'Nose'"},
        MalformedCase{"huge number", R"({"objects": [{"name": "Cfg", "components": [{"type": "Configured", "count": 1e30}]}]})",
                      "expected an integer"},
        MalformedCase{"unknown object key", R"({"objects": [{"name": "A", "postion": [1, 2]}]})", "unknown key 'postion'"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "not json" becomes
        // not_json. The results have to stay distinct, because the names must be unique within the
        // suite.
        std::string n = info.param.what;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(SceneFileTest, ATemplateThatIncludesItselfIsRefused) {
    dir.write("templates/Loop.json", R"({"name": "Loop", "template": "templates/Loop.json"})");
    LogRecorder log;
    // The cycle has to end in a null result and a log line, not in endless recursion.
    EXPECT_EQ(engine.templates().load("templates/Loop.json"), nullptr);
    EXPECT_TRUE(log.contains("includes itself"));
}

TEST_F(SceneFileTest, AnUnknownSceneNameLogsAndChangesNothing) {
    load(R"({"objects": [{"name": "Before"}]})");
    LogRecorder log;
    EXPECT_FALSE(engine.scenes().load("Level 99"));
    EXPECT_TRUE(log.contains("there is no scene named 'Level 99'"));
    EXPECT_NE(find("Before"), nullptr);
}

TEST_F(SceneFileTest, AsyncLoadingReportsProgressAndWaitsForActivation) {
    load(R"({"objects": [{"name": "Before"}]})");
    dir.write("scenes/next.json", R"({"objects": [{"name": "After", "components": [{"type": "Recorder"}]}]})");
    engine.scenes().setScene("Next", "scenes/next.json");
    auto op = engine.scenes().loadAsync("Next");
    // Switched off before the first frame, so the load can't swap scenes before its progress has
    // been sampled.
    op->allowActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        progress.push_back(op->progress());
    }
    // Progress stops at 0.9 while activation is held back, and the old scene stays in place. One
    // frame after permission is given the scenes are swapped and it reaches 1.
    EXPECT_THAT(progress, ElementsAre(0.3f, 0.9f, 0.9f, 0.9f));
    EXPECT_NE(find("Before"), nullptr);
    EXPECT_FALSE(op->isDone());
    op->allowActivation = true;
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(find("Before"), nullptr);
    EXPECT_NE(find("After"), nullptr);
    EXPECT_EQ(engine.scenes().activeName(), "Next");
}

TEST_F(SceneFileTest, ReloadBuildsTheActiveSceneAfresh) {
    load(R"({"objects": [{"name": "Config", "components": [{"type": "Configured"}]}]})");
    find("Config")->getComponent<Configured>()->count = 99;
    EXPECT_TRUE(engine.scenes().reload());
    // The object is looked up again because reloading builds new ones; a pointer kept from before
    // would refer to the old scene. The count is back at its initialiser 3, not the 99 set at run
    // time.
    EXPECT_EQ(find("Config")->getComponent<Configured>()->count, 3);
}

TEST_F(SceneFileTest, ALoadAskedForInsideAFrameHappensAtItsEnd) {
    load(R"({"objects": [{"name": "Before", "components": [{"type": "Sequencer"}]}]})");
    dir.write("scenes/next.json", R"({"objects": [{"name": "After"}]})");
    engine.scenes().setScene("Next", "scenes/next.json");
    std::string nameRightAfter;
    // The lambda captures nothing and takes the pointer as an argument: arguments are copied into
    // the coroutine's frame, whereas captures would die with the temporary lambda before the
    // sequence resumes.
    find("Before")->getComponent<Sequencer>()->startSequence([](std::string* seen) -> eng::Sequence {
        co_await eng::NextFrame();
        eng::Engine::current().scenes().load("Next");
        *seen = eng::Engine::current().scenes().activeName();
    }(&nameRightAfter));
    frames(1);
    // Right after the call the old scene is still active, so the code that asked for the load can
    // finish running on its own object.
    EXPECT_EQ(nameRightAfter, "Test");
    EXPECT_EQ(engine.scenes().activeName(), "Next");
}

TEST_F(SceneFileTest, DumpListsEveryConfiguredField) {
    load(R"({"objects": [{"name": "Config", "components": [{"type": "Configured", "count": 4}]}]})");
    auto j = eng::SceneLoader::dump(*find("Config"));
    EXPECT_EQ(j["components"][0]["type"], "Configured");
    EXPECT_EQ(j["components"][0]["count"], 4);
    // The mood isn't in the file, so the dump writes defaults too, with enum values as names.
    EXPECT_EQ(j["components"][0]["mood"], "Calm");
}

} // namespace
} // namespace test
