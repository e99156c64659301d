#pragma once
// The level's one input router. The on-screen controls are bound by the scene to its operations (a
// press calls one, the release its partner); each frame it re-applies held directions to the
// current player, reads the keyboard (DefaultValueKeyboard) and brings the controls' availability,
// counts and gauges up to date. Every operation checks the game state and the player's situation
// and silently does nothing when not allowed.
//
// Its per-frame work runs after the player's and before every after-update step (executionOrder),
// so what it sets this frame is what the player's move uses.
//
// The operations that reach the weapons (melee, shooting, grenades), the jetpack, the dodge, the
// slide, the ropes, dragging boxes, the cannons, the dialogue's "next" tap and the pause menu join
// with those concerns; until then their buttons and keys do nothing.
#include "core/IInputRouter.h"
#include "core/IListener.h"

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <functional>
#include <string>

namespace eng {
class CanvasGroup;
class Image;
class Text;
} // namespace eng
class Player;

class ControllerInput : public eng::Component, public IInputRouter, public IListener {
    ENG_COMPONENT(ControllerInput)
public:
    // The router of the loaded level, or nullptr.
    static ControllerInput* Instance();

    // Raised after the up button moved the player; interactive objects listen while enabled.
    static int SubscribePressUp(std::function<void()> handler);
    static void UnsubscribePressUp(int token);

    // ---- configured ----
    eng::Ref<eng::Text> bulletText, bombText;
    eng::Ref<eng::Image> butRunOrSlide;
    std::string iconRun, iconSlide; // sprites of butRunOrSlide
    eng::Ref<eng::CanvasGroup> ActionButtons, jumpButtonsCG, directionCG;
    eng::Ref<eng::SceneObject> btnDialogueNext;
    eng::Ref<eng::Image> jetpackImg, runImg;

    // ---- state ----
    bool isMoveLeft = false, isMoveRight = false;
    // Which side is held while climbing an ordinary ladder (the side of the next ladder jump).
    bool isHoldingLeft = false, isHoldingRight = false;

    // ---- operations bound to the on-screen controls ----
    void MoveLeft(bool isTouch);
    void MoveRight(bool isTouch);
    // 1 releases right, -1 left, 0 neither; the player stops in every case.
    void StopMove(int _dir) override;
    void StopMoveForTouch(int _dir);
    void MoveUp();
    void MoveDown();
    void StopLadder();
    void Jump();
    void JumpOff();
    void RunOrSlide();

    // ---- IListener ----
    void IOnRespawn() override;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void readKeyboard();
    void updateControls();
    Player* player() const;
    bool inDialogue() const;
    bool statePlaying() const;
};
