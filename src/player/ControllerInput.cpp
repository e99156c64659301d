/*
 * Sends on-screen buttons and keys through the same operations, so both obey the same checks. Left
 * and right only set flags, which update passes to the player each frame; jumping, climbing and
 * running reach the player at once. Within a frame the flags are applied first, then the keyboard
 * is read, then the controls are redrawn, so a direction key pressed now moves the player from the
 * next update on. The instance slot and the up-press subscribers are static and outlive any one
 * router.
 */
#include "player/ControllerInput.h"

#include "core/GameManager.h"
#include "core/GlobalValue.h"
#include "player/DefaultValueKeyboard.h"
#include "player/Player.h"
#include "ui/MenuManager.h"
#include "platform/input/Input.h"
#include "platform/scene/Layers.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kDirectionPadAlpha = 0.5f;

eng::Ref<ControllerInput>& instanceSlot() {
    static eng::Ref<ControllerInput> instance;
    return instance;
}

// Tokens count up from 1 and are not reused after removal, so an old token cannot remove a later
// subscriber. The list is static, so a handler stays until its token is unsubscribed.
struct PressUpHandlers {
    std::vector<std::pair<int, std::function<void()>>> list;
    int next = 1;
};
PressUpHandlers& pressUp() {
    static PressUpHandlers h;
    return h;
}

// Because the copy is walked, a handler removed during the raise may still run this once, and one
// added during it first runs at the next raise.
void raisePressUp() {
    // A copy: a handler may unsubscribe (itself or another) while the event is raised.
    auto handlers = pressUp().list;
    for (auto& [token, handler] : handlers)
        if (handler) handler();
}

// Interaction and touch blocking change together, so a group that is switched off does not catch
// touches either.
void setGroup(eng::CanvasGroup* g, float alpha, bool interactive) {
    if (!g) return;
    g->alpha = alpha;
    g->interactable = interactive;
    g->blocksTouches = interactive;
}

} // namespace

void ControllerInput::describe(eng::TypeBuilder<ControllerInput>& t) {
    t.executionOrder(PlayerTuning::executionOrder + 10);
    t.field("bulletText", &ControllerInput::bulletText);
    t.field("bombText", &ControllerInput::bombText);
    t.field("butRunOrSlide", &ControllerInput::butRunOrSlide);
    t.field("iconRun", &ControllerInput::iconRun);
    t.field("iconSlide", &ControllerInput::iconSlide);
    t.field("ActionButtons", &ControllerInput::ActionButtons);
    t.field("jumpButtonsCG", &ControllerInput::jumpButtonsCG);
    t.field("directionCG", &ControllerInput::directionCG);
    t.field("btnDialogueNext", &ControllerInput::btnDialogueNext);
    t.field("jetpackImg", &ControllerInput::jetpackImg);
    t.field("runImg", &ControllerInput::runImg);

    t.call("MoveLeft", &ControllerInput::MoveLeft);
    t.call("MoveRight", &ControllerInput::MoveRight);
    t.call("StopMove", &ControllerInput::StopMove);
    t.call("StopMoveForTouch", &ControllerInput::StopMoveForTouch);
    t.call("MoveUp", &ControllerInput::MoveUp);
    t.call("MoveDown", &ControllerInput::MoveDown);
    t.call("StopLadder", &ControllerInput::StopLadder);
    t.call("Jump", &ControllerInput::Jump);
    t.call("JumpOff", &ControllerInput::JumpOff);
    t.call("RunOrSlide", &ControllerInput::RunOrSlide);
}
ENG_REGISTER_COMPONENT(ControllerInput)

ControllerInput* ControllerInput::Instance() { return instanceSlot().get(); }

int ControllerInput::SubscribePressUp(std::function<void()> handler) {
    int token = pressUp().next++;
    pressUp().list.emplace_back(token, std::move(handler));
    return token;
}

void ControllerInput::UnsubscribePressUp(int token) {
    // An unknown or already removed token matches nothing, so unsubscribing twice is harmless.
    std::erase_if(pressUp().list, [token](const auto& h) { return h.first == token; });
}

// ---------------------------------------------------------------- lifecycle

void ControllerInput::onCreate() { instanceSlot() = this; }

void ControllerInput::onEnable() {
    // Repeated at each enable, so the game manager points to the router enabled last.
    if (GameManager* gm = GameManager::Instance()) gm->controllerInput = this;
    StopMove(0);
}

void ControllerInput::onDisable() { StopMove(0); }

// StopMove(0) leaves all four direction flags alone, so they are cleared here; otherwise a
// direction held at death would move the respawned player.
void ControllerInput::IOnRespawn() {
    StopMove(0);
    isMoveLeft = isMoveRight = false;
    isHoldingLeft = isHoldingRight = false;
}

// ---------------------------------------------------------------- helpers

Player* ControllerInput::player() const {
    GameManager* gm = GameManager::Instance();
    // Gives nullptr without a manager, without a player, or when the manager's object is of
    // another type. Callers have to test the result.
    return gm ? dynamic_cast<Player*>(gm->Player.get()) : nullptr;
}

bool ControllerInput::inDialogue() const {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isInDialogue;
}

// Without a game manager this is false, so the operations that depend on it do nothing.
bool ControllerInput::statePlaying() const {
    GameManager* gm = GameManager::Instance();
    return gm && gm->State == GameState::Playing;
}

// ---------------------------------------------------------------- operations

void ControllerInput::MoveLeft(bool /*isTouch*/) {
    Player* p = player();
    if (inDialogue() || (p && p->isInCannon)) return;
    // On an ordinary ladder the press only notes the side and leaves the move flags alone. This
    // comes before the state check, so the side is noted even when the game is not Playing.
    if (p && p->isClimbingLadder() && !p->isClimbingLadder8Dir()) {
        isHoldingLeft = true;
        isHoldingRight = false;
        return;
    }
    if (!statePlaying()) return;
    // Setting one side clears the other, so the latest press wins. The player itself is moved from
    // update.
    isMoveLeft = true;
    isMoveRight = false;
}

void ControllerInput::MoveRight(bool /*isTouch*/) {
    Player* p = player();
    if (inDialogue() || (p && p->isInCannon)) return;
    if (p && p->isClimbingLadder() && !p->isClimbingLadder8Dir()) {
        isHoldingRight = true;
        isHoldingLeft = false;
        return;
    }
    if (!statePlaying()) return;
    isMoveRight = true;
    isMoveLeft = false;
}

// Holding left, then pressing right, leaves only isMoveRight set. Letting go of left then calls
// this with -1: the player stops, but isMoveRight survives and the next update moves right again.
void ControllerInput::StopMove(int _dir) {
    if (_dir == 1) isHoldingRight = false;
    else if (_dir == -1) isHoldingLeft = false;
    if (statePlaying())
        if (Player* p = player()) p->StopMove();
    if (_dir == 1) isMoveRight = false;
    else if (_dir == -1) isMoveLeft = false;
}

// Unlike StopMove, this drops both move flags whatever the argument, and leaves the ladder holding
// flags as they are.
void ControllerInput::StopMoveForTouch(int /*_dir*/) {
    if (statePlaying())
        if (Player* p = player()) p->StopMove();
    isMoveLeft = isMoveRight = false;
}

void ControllerInput::MoveUp() {
    Player* p = player();
    GameManager* gm = GameManager::Instance();
    if (inDialogue() || !p || p->isInCannon || p->isSliding || (gm && gm->isPlayerStandOnElevator())) return;
    if (!statePlaying()) return;
    p->MoveUp();
    // Raised last, so subscribers hear only of presses that passed every check, and after the
    // player has reacted.
    raisePressUp();
}

void ControllerInput::MoveDown() {
    Player* p = player();
    GameManager* gm = GameManager::Instance();
    // Differs from MoveUp: being on top of a climb blocks it, while sliding does not.
    if (inDialogue() || !p || p->isInCannon || p->isClimbOnTop || (gm && gm->isPlayerStandOnElevator())) return;
    if (!statePlaying()) return;
    p->MoveDown();
}

void ControllerInput::StopLadder() {
    if (statePlaying())
        if (Player* p = player()) p->StopLadder();
    // Ends sideways movement too, but the move flags remain, so a direction still held resumes at
    // the next update.
    StopMove(0);
}

void ControllerInput::Jump() {
    Player* p = player();
    if (!statePlaying() || !p) return;
    // In a cannon the press fires the cannons, and a rope in reach takes it; both come with
    // their concerns. A jump from inside a cannon never happens.
    if (p->isInCannon) return;
    if (inDialogue()) return;
    p->Jump();
}

// Checks less than Jump does: the release also gets through in a dialogue or a cannon, so a jump
// that began earlier still receives its end.
void ControllerInput::JumpOff() {
    if (!statePlaying()) return;
    // (While a box can be dragged, the release lets go of it: that comes with dragging.)
    if (Player* p = player()) p->JumpOff();
}

void ControllerInput::RunOrSlide() {
    Player* p = player();
    if (!p || p->isInCannon || !statePlaying()) return;
    // A press while running slides; the slide comes with the special moves.
    if (!p->isRunning) p->Run();
}

// ---------------------------------------------------------------- each frame

void ControllerInput::update() {
    // Outside Playing no keys are read, and the controls keep the look they last had.
    if (!statePlaying()) return;
    if (bulletText) bulletText->setText(std::to_string(GlobalValue::normalBullet()));
    if (bombText) bombText->setText(std::to_string(GlobalValue::grenade()));

    if (Player* p = player()) {
        if (isMoveLeft) p->MoveLeft();
        else if (isMoveRight) p->MoveRight();
    }
    // (Hidden action buttons also cancel a held shot: that comes with the weapons.)
    readKeyboard();
    updateControls();
}

void ControllerInput::readKeyboard() {
    const DefaultValueKeyboard* keys = DefaultValueKeyboard::Instance();
    const eng::Input* in = eng::Input::current();
    if (!keys || !in) return;
    auto down = [in](const KeyBinding& k) { return in->keyPressed(k.code); };
    auto up = [in](const KeyBinding& k) { return in->keyReleased(k.code); };

    // One branch runs per frame, presses before releases. If left is released as right is pressed,
    // MoveRight clears the left flags itself, so the skipped release is not missed.
    if (down(keys->Left)) MoveLeft(false);
    else if (down(keys->Right)) MoveRight(false);
    else if (up(keys->Left)) StopMove(-1);
    else if (up(keys->Right)) StopMove(1);

    if (down(keys->Down)) MoveDown();
    else if (up(keys->Down)) StopMove(0);

    if (down(keys->Up)) MoveUp();
    else if (up(keys->Up)) StopLadder();

    // Throw, jetpack, push-and-pull, melee, dodge and shooting keys are read here, in this order,
    // when their concerns exist: Throw, Run, Jetpack, PushandPull, Jump, Melee, Dogge, Pause, Shooting.
    if (down(keys->Run)) RunOrSlide();

    // Both can happen in one frame: a tap between two frames is a jump cut short at once.
    if (down(keys->Jump)) Jump();
    if (up(keys->Jump)) JumpOff();

    if (down(keys->Pause))
        if (MenuManager* menu = MenuManager::Instance()) menu->Pause();
}

void ControllerInput::updateControls() {
    Player* p = player();
    // Looked up on the first call and kept for the rest of the run, so the layer names must be set
    // up before then.
    static const int hidingLayer = eng::Layers::byName("HidingZone");
    const bool dialogue = inDialogue();
    const bool hidden = p && p->gameObject().layer() == hidingLayer;
    // Hiding removes only the action buttons. A dialogue also fades the direction pad and brings
    // up the next button.
    const bool actionsHidden = hidden || dialogue;

    setGroup(ActionButtons.get(), actionsHidden ? 0.0f : 1.0f, !actionsHidden);
    // Only the transparency changes here; during a dialogue MoveLeft and MoveRight turn presses
    // away themselves.
    if (directionCG) directionCG->alpha = dialogue ? 0.0f : kDirectionPadAlpha;
    if (btnDialogueNext && btnDialogueNext->activeSelf() != dialogue) btnDialogueNext->setActive(dialogue);
    // Lets the jump buttons escape the faded action group for a player who may jump while hidden.
    // The flag drops again once the actions return.
    if (jumpButtonsCG) jumpButtonsCG->ignoreParentGroups = actionsHidden && p && p->canJumpWhenHidingZone;

    // The steps above work without a player; the icon and gauges below read from one and otherwise
    // keep their last state.
    if (!p) return;
    if (butRunOrSlide) butRunOrSlide->setSprite(p->isRunning ? iconSlide : iconRun);
    // Both gauges are fractions of the same maxEnergy, so a full store gives 1.
    if (jetpackImg) jetpackImg->fillAmount = p->jetpackEnegry / PlayerTuning::maxEnergy;
    if (runImg) runImg->fillAmount = p->runningEnegry / PlayerTuning::maxEnergy;
}
