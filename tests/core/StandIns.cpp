#include "StandIns.h"

#include "platform/scene/TypeBuilder.h"

#include <fmt/format.h>

namespace test {

std::vector<std::string>& events() {
    // One journal per process: earlier lines stay until a caller clears them through the returned
    // reference.
    static std::vector<std::string> journal;
    return journal;
}

std::vector<std::string> eventsOf(const std::string& who) {
    std::vector<std::string> out;
    // With the dot included, "Player#1" does not also match "Player#10.create".
    const std::string prefix = who + ".";
    for (auto& e : events())
        if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
    return out;
}

void Ear::hear(const std::string& event) {
    // Written before the reaction runs, so whatever the reaction triggers is journalled after its
    // cause.
    events().push_back(name() + "." + event);
    if (reaction) reaction(event);
}
void Ear::describe(eng::TypeBuilder<Ear>&) {}
ENG_REGISTER_COMPONENT(Ear)

void StandInPlayer::onCreate() {
    isPlaying = false;
    // Must precede the id() call below, which would otherwise give "#0". The count is static, so
    // numbering continues across scenes.
    generation = ++created;
    events().push_back(id() + ".create");
}
void StandInPlayer::onFirstFrame() {
    if (auto* gm = GameManager::Instance()) gm->AddListener(this);
}
void StandInPlayer::onDestroy() { events().push_back(id() + ".destroy"); }
void StandInPlayer::hear(const std::string& event) { events().push_back(id() + "." + event); }
void StandInPlayer::describe(eng::TypeBuilder<StandInPlayer>& t) {
    // isPlaying and generation are not described; onCreate sets both for each copy.
    t.field("isJetPackAvailable", &StandInPlayer::isJetPackAvailable);
    t.field("health", &StandInPlayer::health);
    t.field("medium", &StandInPlayer::medium);
}
ENG_REGISTER_COMPONENT(StandInPlayer)

void StandInMenu::describe(eng::TypeBuilder<StandInMenu>& t) { t.field("canvas", &StandInMenu::canvas); }
ENG_REGISTER_COMPONENT(StandInMenu)

void StandInLevelRules::describe(eng::TypeBuilder<StandInLevelRules>& t) {
    t.field("point2Stars", &StandInLevelRules::point2Stars);
    t.field("point3Stars", &StandInLevelRules::point3Stars);
}
ENG_REGISTER_COMPONENT(StandInLevelRules)

std::string StandInSounds::fmt(float v) { return fmt::format("{}", v); }
void StandInSounds::describe(eng::TypeBuilder<StandInSounds>&) {}
ENG_REGISTER_COMPONENT(StandInSounds)

void StandInInput::StopMove(int direction) { events().push_back("input.StopMove(" + std::to_string(direction) + ")"); }
void StandInInput::onEnable() {
    // The input enabled last replaces any earlier one.
    if (auto* gm = GameManager::Instance()) gm->controllerInput = this;
}
void StandInInput::describe(eng::TypeBuilder<StandInInput>&) {}
ENG_REGISTER_COMPONENT(StandInInput)

void StandInAds::describe(eng::TypeBuilder<StandInAds>&) {}
ENG_REGISTER_COMPONENT(StandInAds)

void StandInHolder::describe(eng::TypeBuilder<StandInHolder>& t) { t.field("picked", &StandInHolder::picked); }
ENG_REGISTER_COMPONENT(StandInHolder)

void StandInFloatingText::describe(eng::TypeBuilder<StandInFloatingText>&) {}
ENG_REGISTER_COMPONENT(StandInFloatingText)

void StandInCamera::describe(eng::TypeBuilder<StandInCamera>&) {}
ENG_REGISTER_COMPONENT(StandInCamera)

void StandInElevatorButton::describe(eng::TypeBuilder<StandInElevatorButton>& t) {
    t.field("hasElevator", &StandInElevatorButton::hasElevator);
}
ENG_REGISTER_COMPONENT(StandInElevatorButton)

void StandInShopPopup::describe(eng::TypeBuilder<StandInShopPopup>&) {}
ENG_REGISTER_COMPONENT(StandInShopPopup)

} // namespace test
