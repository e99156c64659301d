#pragma once
// The run of one level: its game state, the listeners that hear every state change, the level's
// points and coins, a few level-wide flags, the current player and its respawn at the last
// checkpoint. One per level scene, reached through GameManager::Instance().
//
// What it calls on others goes through small interfaces that their components implement and that
// it finds in the scene: ILevelPlayer (the player), ILevelMenu (the in-level menu), ILevelRules (the
// level manager), IEventSounds (the sound manager), IInputRouter (the input router, which also sets
// itself as controllerInput), IInterstitialAds, ICharacterHolder, IFloatingText, IWorldToScreen
// (the main camera) and IElevatorButton.
#include "core/GameState.h"
#include "core/IElevatorButton.h"
#include "core/IEventSounds.h"
#include "core/IInputRouter.h"
#include "core/ILevelMenu.h"
#include "core/ILevelPlayer.h"
#include "core/IListener.h"
#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Sequence.h"

#include <cstdint>
#include <string>
#include <vector>

class GameManager : public eng::Component {
    ENG_COMPONENT(GameManager)
public:
    using GameState = ::GameState;

    // Seconds from a death to the respawn, and from a continue on the game-over screen.
    static constexpr float respawnDelay = 1.5f;
    static constexpr float continueDelay = 0.5f;
    static constexpr float finishDelay = 1.0f;
    static constexpr float endSoundVolume = 0.5f;

    // The manager of the loaded level, or nullptr.
    static GameManager* Instance();

    GameState State = GameState::Menu;
    bool isStopTimerActivating = false;
    bool isUsingShield = false;
    eng::Ref<eng::SceneObject> FloatingText; // configured: the floating score text template
    eng::Ref<ILevelMenu> menuManager;
    eng::Ref<IElevatorButton> actionButtonElevatorUI;
    eng::Ref<ILevelPlayer> Player;
    eng::Ref<IEventSounds> soundManager;
    eng::Ref<IInputRouter> controllerInput;
    eng::Ref<eng::SceneObject> currentCheckpoint; // the respawn point once a checkpoint was touched
    eng::Vec3 currentPlayerPos;                    // the player's start, the respawn point before that
    bool isSpecialBullet = false;
    bool isInDialogue = false;
    bool isHasKey = false;
    eng::Ref<eng::SceneObject> clonePlayer; // inactive copy of the player: the template of respawns
    int32_t Point = 0;
    int32_t Coin = 0; // paid into the saved wallet only when the level is finished

    // Registration, in order and without duplicates. Safe during a broadcast: a listener added then
    // first hears the next event; one removed then hears nothing more, not even the current one.
    void AddListener(IListener* obj);
    void RemoveListener(IListener* obj);
    // The live listeners in registration order (destroyed ones have left).
    std::vector<IListener*> listeners() const;

    void InitPlayer();

    void StartGame();
    void Gamepause();
    void UnPause();
    void GameFinish();
    void GameOver();
    void Continues(bool resetGame);
    eng::Sequence GotoCheckPointCo(float time);
    void ResetValue();

    void AddPoint(int32_t addpoint, const eng::Transform& position);
    void AddCoin(int32_t addcoin, const eng::Transform& position);
    void AddNormalBullet(int32_t addbullet, const eng::Transform& position);
    void ShowFloatingText(const std::string& text, eng::Vec3 positon, eng::Color color);
    void ActiveStopTimer(bool active);
    bool isPlayerStandOnElevator();

    // Stars a finish with this many points earns (1 to 3).
    static int32_t StarsFor(int32_t points, int32_t point2Stars, int32_t point3Stars);

    // The object of the current player, or nullptr.
    eng::SceneObject* playerObject() const;
    bool isRespawnPending() const { return respawnPending_; }

protected:
    void onCreate() override;

private:
    eng::Sequence FirstFrameCo();
    eng::Sequence GameFinishCo();
    void broadcast(void (IListener::*event)());
    bool contains(const IListener* obj) const;
    void compactListeners();
    ILevelMenu* menu();
    IEventSounds* sounds();
    IInputRouter* input();

    std::vector<eng::Ref<IListener>> listeners_; // empty entries are removed or destroyed listeners
    int broadcastDepth_ = 0;
    bool respawnPending_ = false;
};
