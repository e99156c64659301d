#pragma once
// Small stand-ins for the components GameManager and ResetData talk to (the player, the menu, the
// level and sound managers, the input router, the ad service, the character holder, the floating
// text, the camera, the elevator button and the shop popup). Each records what was done to it in
// one shared journal, "<who>.<what>", in call order.
#include "core/GameManager.h"
#include "core/ICharacterHolder.h"
#include "core/IElevatorButton.h"
#include "core/IEventSounds.h"
#include "core/IFloatingText.h"
#include "core/IInputRouter.h"
#include "core/IInterstitialAds.h"
#include "core/ILevelMenu.h"
#include "core/ILevelPlayer.h"
#include "core/ILevelRules.h"
#include "core/IListener.h"
#include "core/IShopPopup.h"
#include "core/IWorldToScreen.h"
#include "platform/scene/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

std::vector<std::string>& events();
// The journal lines that start with "<who>.", without that prefix.
std::vector<std::string> eventsOf(const std::string& who);

// Hears every game event; a test may script a reaction.
class Ear : public eng::Component, public IListener {
    ENG_COMPONENT(Ear)
public:
    std::function<void(const std::string& event)> reaction;

    void IPlay() override { hear("IPlay"); }
    void ISuccess() override { hear("ISuccess"); }
    void IPause() override { hear("IPause"); }
    void IUnPause() override { hear("IUnPause"); }
    void IGameOver() override { hear("IGameOver"); }
    void IOnRespawn() override { hear("IOnRespawn"); }
    void IOnStopMovingOn() override { hear("IOnStopMovingOn"); }
    void IOnStopMovingOff() override { hear("IOnStopMovingOff"); }

private:
    void hear(const std::string& event);
};

// Behaves towards GameManager as the player does: it is not playing when created, registers itself
// on its first frame and hears every event. Each created copy is numbered: "Player#1", "Player#2".
class StandInPlayer : public eng::Component, public IListener, public ILevelPlayer {
    ENG_COMPONENT(StandInPlayer)
public:
    // Configured, so copies take them from the original.
    bool isJetPackAvailable = false;
    int health = 3;
    int medium = 0; // PlayerState

    bool isPlaying = true;
    float jetpackEnegry = 0;
    int setupCalls = 0;
    int generation = 0; // 0 until created
    static inline int created = 0;

    std::string id() const { return name() + "#" + std::to_string(generation); }

    void SetPlaying(bool playing) override { isPlaying = playing; }
    bool IsJetPackAvailable() const override { return isJetPackAvailable; }
    void SetJetPackAvailable(bool available) override { isJetPackAvailable = available; }
    void SetJetpackEnergy(float energy) override { jetpackEnegry = energy; }
    PlayerState GetPlayerState() const override { return PlayerState(medium); }
    void SetPlayerState(PlayerState state) override { medium = int(state); }
    void SetupParameter() override { ++setupCalls; }
    // Like the player: a dead player stops playing and stays until the respawn replaces it.
    void Kill() override {
        isPlaying = false;
        hear("Kill");
    }

    void IPlay() override { hear("IPlay"); }
    void ISuccess() override { hear("ISuccess"); }
    void IGameOver() override { hear("IGameOver"); }
    void IOnRespawn() override { hear("IOnRespawn"); }

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

private:
    void hear(const std::string& event);
};

class StandInMenu : public eng::Component, public ILevelMenu {
    ENG_COMPONENT(StandInMenu)
public:
    eng::Ref<eng::SceneObject> canvas;
    void GameOver() override { note("GameOver"); }
    void Gamefinish() override { note("Gamefinish"); }
    void Continues() override { note("Continues"); }
    void HideController() override { note("HideController"); }
    void ShowController() override { note("ShowController"); }
    eng::SceneObject* FloatingTextCanvas() const override { return canvas.get(); }

private:
    void note(const char* what) { events().push_back(std::string("menu.") + what); }
};

class StandInLevelRules : public eng::Component, public ILevelRules, public IListener {
    ENG_COMPONENT(StandInLevelRules)
public:
    int point2Stars = 300;
    int point3Stars = 500;
    void StartGame() override { events().push_back("level.StartGame"); }
    int Point2Stars() const override { return point2Stars; }
    int Point3Stars() const override { return point3Stars; }
};

class StandInSounds : public eng::Component, public IEventSounds {
    ENG_COMPONENT(StandInSounds)
public:
    void PlayClick() override { events().push_back("sound.Click"); }
    void PlayGameOver(float volume) override { events().push_back("sound.GameOver@" + fmt(volume)); }
    void PlayGameFinish(float volume) override { events().push_back("sound.GameFinish@" + fmt(volume)); }

private:
    static std::string fmt(float v);
};

class StandInInput : public eng::Component, public IInputRouter {
    ENG_COMPONENT(StandInInput)
public:
    void StopMove(int direction) override;

protected:
    void onEnable() override;
};

class StandInAds : public eng::Component, public IInterstitialAds {
    ENG_COMPONENT(StandInAds)
public:
    void ShowNormalAd(GameState moment) override { events().push_back("ads.ShowNormalAd(" + std::to_string(int(moment)) + ")"); }
};

class StandInHolder : public eng::Component, public ICharacterHolder {
    ENG_COMPONENT(StandInHolder)
public:
    eng::Ref<eng::SceneObject> picked;
    eng::SceneObject* CharacterPicked() const override { return picked.get(); }
    void UpdateUnlockCharacter() override { events().push_back("holder.UpdateUnlockCharacter"); }
};

class StandInFloatingText : public eng::Component, public IFloatingText {
    ENG_COMPONENT(StandInFloatingText)
public:
    std::string text;
    eng::Color color = eng::Color::clear();
    void SetText(const std::string& t, eng::Color c) override {
        text = t;
        color = c;
    }
};

// Screen point = world point × 10 + (5, 7).
class StandInCamera : public eng::Component, public IWorldToScreen {
    ENG_COMPONENT(StandInCamera)
public:
    eng::Vec3 WorldToScreenPoint(eng::Vec3 w) const override { return {w.x * 10 + 5, w.y * 10 + 7, w.z}; }
};

class StandInElevatorButton : public eng::Component, public IElevatorButton {
    ENG_COMPONENT(StandInElevatorButton)
public:
    bool hasElevator = false;
    bool HasCurrentElevator() const override { return hasElevator; }
};

class StandInShopPopup : public eng::Component, public IShopPopup {
    ENG_COMPONENT(StandInShopPopup)
};

} // namespace test
