// The listener list: registration order, no duplicates, and changes made while a broadcast runs.
#include "LevelFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAreArray;

namespace test {
namespace {

// One row: the change A makes to the list while IPause is still being delivered, and the calls
// expected from then on.
struct MutationCase {
    const char* name;
    // What A does when it hears IPause (A, B and C are Ears; A and B registered, in that order).
    std::function<void(GameManager&, Ear& a, Ear& b, Ear& c)> onPause;
    // Each entry is an object's name, a dot and the event, for example "A.IPause".
    std::vector<std::string> heard; // by A, B and C, in order, over IPause, one frame, IUnPause
};

std::ostream& operator<<(std::ostream& os, const MutationCase& c) { return os << c.name; }

class MutationTable : public LevelTest, public ::testing::WithParamInterface<MutationCase> {};

TEST_P(MutationTable, DuringABroadcast) {
    const MutationCase& c = GetParam();
    // Starts with a comma because it continues the level's list of objects, and has to be set
    // before loadLevel() uses it.
    extraObjects = R"(, {"name": "A", "components": [{"type": "Ear"}]},
                       {"name": "B", "components": [{"type": "Ear"}]},
                       {"name": "C", "components": [{"type": "Ear"}]})";
    loadLevel();
    frames(1);
    Ear& a = *find("A")->getComponent<Ear>();
    Ear& b = *find("B")->getComponent<Ear>();
    Ear& cc = *find("C")->getComponent<Ear>();
    gm().AddListener(&a);
    gm().AddListener(&b);
    // Reacts to IPause alone, so the row that calls UnPause() from inside the broadcast does not
    // set off a second change when A then hears IUnPause.
    a.reaction = [&](const std::string& event) {
        if (event == "IPause") c.onPause(gm(), a, b, cc);
    };
    // Drops what was logged while loading, so the list below covers just the pause, the frame and
    // the unpause.
    events().clear();
    gm().Gamepause();
    // The frame in between lets a destruction take effect: B, destroyed during IPause, still hears
    // that event but is gone before IUnPause.
    frames(1);
    gm().UnPause();

    std::vector<std::string> heard;
    // Keeps entries of the three one-letter objects; the test for a dot in second place drops
    // longer names that happen to begin with A, B or C.
    for (auto& e : events())
        if (e[0] >= 'A' && e[0] <= 'C' && e[1] == '.') heard.push_back(e);
    EXPECT_THAT(heard, ElementsAreArray(c.heard));
}

// In the nested row A hears IPause and calls UnPause(), which reaches A and B before the outer
// broadcast gets to B. So B hears IUnPause first and IPause after it, and the last two entries
// come from the test's own UnPause().
INSTANTIATE_TEST_SUITE_P(GameManager, MutationTable, ::testing::Values(
    MutationCase{"NothingChanges", [](GameManager&, Ear&, Ear&, Ear&) {},
                 {"A.IPause", "B.IPause", "A.IUnPause", "B.IUnPause"}},
    MutationCase{"ARemovesTheNextListener", [](GameManager& m, Ear&, Ear& b, Ear&) { m.RemoveListener(&b); },
                 {"A.IPause", "A.IUnPause"}},
    MutationCase{"ARemovesItselfAndTheNextStillHears", [](GameManager& m, Ear& a, Ear&, Ear&) { m.RemoveListener(&a); },
                 {"A.IPause", "B.IPause", "B.IUnPause"}},
    MutationCase{"AnAddedListenerHearsFromTheNextEventOn", [](GameManager& m, Ear&, Ear&, Ear& c) { m.AddListener(&c); },
                 {"A.IPause", "B.IPause", "A.IUnPause", "B.IUnPause", "C.IUnPause"}},
    MutationCase{"RemovedAndAddedAgainMovesToTheEnd",
                 [](GameManager& m, Ear& a, Ear&, Ear&) { m.RemoveListener(&a); m.AddListener(&a); },
                 {"A.IPause", "B.IPause", "B.IUnPause", "A.IUnPause"}},
    MutationCase{"AddingAListedOneAgainChangesNothing",
                 [](GameManager& m, Ear& a, Ear& b, Ear&) { m.AddListener(&b); m.AddListener(&a); },
                 {"A.IPause", "B.IPause", "A.IUnPause", "B.IUnPause"}},
    MutationCase{"ADestroyedListenerHearsUntilTheEndOfItsFrame",
                 [](GameManager&, Ear&, Ear& b, Ear&) { eng::destroy(b.gameObject()); },
                 {"A.IPause", "B.IPause", "A.IUnPause"}},
    MutationCase{"ANestedBroadcastRunsToTheEndFirst",
                 [](GameManager& m, Ear&, Ear&, Ear&) { m.UnPause(); },
                 {"A.IPause", "A.IUnPause", "B.IUnPause", "B.IPause", "A.IUnPause", "B.IUnPause"}}
), [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, RemovingAListenerThatIsNotListedChangesNothing) {
    startLevel();
    // A copy of the list, so the later comparison is with its state before the two removals.
    auto before = gm().listeners();
    gm().RemoveListener(find("Menu")->getComponent<Ear>()); // none there: nullptr
    Ear& stray = find("Camera")->addComponent<Ear>();
    gm().RemoveListener(&stray);
    EXPECT_EQ(gm().listeners(), before);
}

} // namespace
} // namespace test
