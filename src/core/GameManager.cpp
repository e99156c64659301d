#include "core/GameManager.h"

#include "core/GlobalValue.h"
#include "core/ICharacterHolder.h"
#include "core/IFloatingText.h"
#include "core/IInterstitialAds.h"
#include "core/ILevelRules.h"
#include "core/IWorldToScreen.h"
#include "core/SceneSearch.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kTargetFrameRate = 60;
constexpr float kFullJetpackEnergy = 100;
// What a level without a level manager asks for two and three stars (the manager's defaults).
constexpr int32_t kDefaultPoint2Stars = 300;
constexpr int32_t kDefaultPoint3Stars = 500;

eng::Ref<GameManager>& instanceSlot() {
    static eng::Ref<GameManager> instance;
    return instance;
}

// A copy of a live object that stays inactive and uncreated until a copy of it is activated. Spawning
// under an inactive parent keeps the engine from running the copy's onCreate inside the spawn.
eng::SceneObject* makeInactiveCopy(eng::SceneObject& original) {
    eng::Engine& engine = eng::Engine::current();
    eng::SceneObject& holder = engine.activeScene().createObject(original.name() + " (template holder)");
    holder.setActive(false);
    const eng::Transform& t = original.transform();
    eng::SceneObject* copy = engine.spawn(original, t.position(), t.rotation(), &holder);
    if (copy) {
        copy->setActive(false);
        copy->transform().setParent(nullptr, true);
    }
    engine.destroy(holder);
    return copy;
}

} // namespace

void GameManager::describe(eng::TypeBuilder<GameManager>& t) {
    t.field("FloatingText", &GameManager::FloatingText);
    t.call("StartGame", &GameManager::StartGame);
    t.call("Gamepause", &GameManager::Gamepause);
    t.call("UnPause", &GameManager::UnPause);
    t.call("GameFinish", &GameManager::GameFinish);
    t.call("GameOver", &GameManager::GameOver);
    t.call("Continues", &GameManager::Continues);
    t.call("GotoCheckPointCo", &GameManager::GotoCheckPointCo);
    t.call("ResetValue", &GameManager::ResetValue);
    t.call("ActiveStopTimer", &GameManager::ActiveStopTimer);
}
ENG_REGISTER_COMPONENT(GameManager)

GameManager* GameManager::Instance() { return instanceSlot().get(); }

// ---------------------------------------------------------------- creation

void GameManager::onCreate() {
    eng::Time::setTargetFrameRate(kTargetFrameRate);
    isSpecialBullet = false;
    instanceSlot() = this;
    State = GameState::Menu;
    // At scene load the player may be listed after this object and not be created yet, which
    // findObjectOfType would miss.
    Player = scene_search::findInActiveScene<ILevelPlayer>();
    listeners_.clear();
    GlobalValue::ResetBigStars();
    InitPlayer();
    if (eng::SceneObject* p = playerObject()) {
        currentPlayerPos = p->transform().position();
        clonePlayer = makeInactiveCopy(*p);
    } else {
        eng::Log::warning("GameManager '{}': the scene has no player, so nothing can respawn", name());
    }
    startSequence(FirstFrameCo());
}

eng::Sequence GameManager::FirstFrameCo() {
    co_await eng::EndOfFrame();
    menuManager = eng::findObjectOfType<ILevelMenu>();
    soundManager = eng::findObjectOfType<IEventSounds>();
    // Only from Menu: a level that already ended in its first frame stays ended.
    if (State == GameState::Menu) State = GameState::Playing;
}

void GameManager::InitPlayer() {
    auto* holder = eng::findObjectOfType<ICharacterHolder>();
    eng::SceneObject* picked = holder ? holder->CharacterPicked() : nullptr;
    eng::SceneObject* scenePlayer = playerObject();
    if (!picked || !scenePlayer) return;
    if (!picked->getComponent<ILevelPlayer>()) {
        eng::Log::error("character template '{}' has no player component; the scene's player stays", picked->name());
        return;
    }
    const eng::Transform& at = scenePlayer->transform();
    eng::SceneObject* character = eng::Engine::current().spawn(*picked, at.position(), at.rotation());
    if (!character) return;
    PlayerState remembered = Player->GetPlayerState();
    // Deactivated as well as destroyed: until the end of the frame it would otherwise still run,
    // and at scene load even be created and register itself.
    scenePlayer->setActive(false);
    eng::destroy(*scenePlayer);
    Player = character->getComponent<ILevelPlayer>();
    if (remembered == PlayerState::Water) {
        Player->SetPlayerState(PlayerState::Water);
        Player->SetupParameter();
    }
    isInDialogue = false;
}

// ---------------------------------------------------------------- listeners

void GameManager::AddListener(IListener* obj) {
    eng::Ref<IListener> ref(obj);
    if (!ref || contains(obj)) return;
    listeners_.push_back(std::move(ref));
}

void GameManager::RemoveListener(IListener* obj) {
    for (auto& l : listeners_)
        if (l.get() == obj && obj) l.reset();
    if (broadcastDepth_ == 0) compactListeners();
}

std::vector<IListener*> GameManager::listeners() const {
    std::vector<IListener*> out;
    for (auto& l : listeners_)
        if (IListener* p = l.get()) out.push_back(p);
    return out;
}

bool GameManager::contains(const IListener* obj) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const eng::Ref<IListener>& l) { return l.get() == obj; });
}

void GameManager::compactListeners() {
    std::erase_if(listeners_, [](const eng::Ref<IListener>& l) { return !l; });
}

void GameManager::broadcast(void (IListener::*event)()) {
    // Index-based with the end fixed up front: handlers may add (heard from the next event on) or
    // remove (emptied in place, compacted once the outermost broadcast is over) listeners.
    ++broadcastDepth_;
    const size_t end = listeners_.size();
    for (size_t i = 0; i < end && i < listeners_.size(); ++i)
        if (IListener* l = listeners_[i].get()) (l->*event)();
    if (--broadcastDepth_ == 0) compactListeners();
}

// ---------------------------------------------------------------- state changes

void GameManager::StartGame() {
    State = GameState::Playing;
    if (auto* rules = eng::findObjectOfType<ILevelRules>()) rules->StartGame();
    if (Player) Player->SetPlaying(true);
    for (IListener* l : eng::findObjectsOfType<IListener>()) AddListener(l);
    broadcast(&IListener::IPlay);
}

void GameManager::Gamepause() {
    State = GameState::Pause;
    broadcast(&IListener::IPause);
}

void GameManager::UnPause() {
    State = GameState::Playing;
    broadcast(&IListener::IUnPause);
}

void GameManager::GameFinish() {
    // The flag and a boss, or two bosses: the level is paid and recorded once.
    if (State == GameState::Success) return;
    State = GameState::Success;
    if (GlobalValue::bigStar1) GlobalValue::SetScrollLevelAte(1);
    if (GlobalValue::bigStar2) GlobalValue::SetScrollLevelAte(2);
    if (GlobalValue::bigStar3) GlobalValue::SetScrollLevelAte(3);
    broadcast(&IListener::ISuccess);
    startSequence(GameFinishCo());
}

eng::Sequence GameManager::GameFinishCo() {
    co_await eng::Wait(finishDelay);
    if (auto* m = menu()) m->Gamefinish();
    if (auto* s = sounds()) s->PlayGameFinish(endSoundVolume);
    const int64_t wallet = int64_t(GlobalValue::SavedCoins()) + Coin;
    GlobalValue::SavedCoins(int32_t(std::clamp<int64_t>(wallet, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max())));
    const std::string level = eng::Engine::current().scenes().activeName();
    if (!level.empty()) GlobalValue::UnlockLevel(level);
    if (GlobalValue::levelPlaying > GlobalValue::LevelPass()) GlobalValue::LevelPass(GlobalValue::levelPlaying);
    auto* rules = eng::findObjectOfType<ILevelRules>();
    const int32_t stars = StarsFor(Point, rules ? rules->Point2Stars() : kDefaultPoint2Stars,
                                   rules ? rules->Point3Stars() : kDefaultPoint3Stars);
    if (!level.empty()) GlobalValue::LevelStar(level, stars);
}

int32_t GameManager::StarsFor(int32_t points, int32_t point2Stars, int32_t point3Stars) {
    if (points >= point3Stars) return 3;
    if (points < point2Stars) return 1;
    return 2;
}

void GameManager::GameOver() {
    // A second death while the respawn is pending costs nothing (also when the pause menu set the
    // state back to Playing meanwhile); a death after the finish (a pit behind the flag) neither
    // costs a life nor takes the victory away.
    if (State == GameState::GameOver || State == GameState::Success || respawnPending_) return;
    State = GameState::GameOver;
    const bool costsLives = GlobalValue::levelPlaying != -1;
    if (costsLives) GlobalValue::SavedLives(GlobalValue::SavedLives() - 1);
    const int32_t lives = GlobalValue::SavedLives();
    if (lives > 0)
        if (auto* ads = eng::findObjectOfType<IInterstitialAds>()) ads->ShowNormalAd(GameState::GameOver);
    broadcast(&IListener::IGameOver);
    // A level that costs no lives respawns even on a store with none left: its HUD shows them as MAX.
    if (costsLives && lives <= 0) {
        if (auto* m = menu()) m->GameOver();
        if (auto* s = sounds()) s->PlayGameOver(endSoundVolume);
    } else {
        startSequence(GotoCheckPointCo(respawnDelay));
    }
}

void GameManager::Continues(bool /*resetGame: no effect*/) {
    // Only from the game-over screen, and once: a double tap must not make two players.
    if (State != GameState::GameOver || respawnPending_) return;
    startSequence(GotoCheckPointCo(continueDelay));
    if (auto* m = menu()) m->Continues();
}

eng::Sequence GameManager::GotoCheckPointCo(float time) {
    respawnPending_ = true;
    struct ClearPending {
        bool& flag;
        ~ClearPending() { flag = false; }
    } clearPending{respawnPending_};

    if (auto* m = menu()) m->HideController();
    co_await eng::Wait(time);
    // Finished meanwhile (a boss fell together with the player): the finish is final.
    if (State == GameState::Success) co_return;
    State = GameState::Playing;

    const bool hadJetPack = Player && Player->IsJetPackAvailable();
    // Deferred to the end of the frame: the old player still hears the IOnRespawn below.
    if (eng::SceneObject* old = playerObject()) eng::destroy(*old);
    if (clonePlayer) {
        const eng::Vec3 at = currentCheckpoint ? currentCheckpoint->transform().position() : currentPlayerPos;
        eng::SceneObject* fresh = eng::Engine::current().spawn(*clonePlayer, at, clonePlayer->transform().rotation());
        if (fresh) {
            fresh->setActive(true); // its onCreate runs here
            Player = fresh->getComponent<ILevelPlayer>();
        }
    }
    if (Player) {
        Player->SetPlaying(true);
        Player->SetJetPackAvailable(hadJetPack);
        if (hadJetPack) Player->SetJetpackEnergy(kFullJetpackEnergy);
    }
    if (auto* in = input()) in->StopMove(0);
    broadcast(&IListener::IOnRespawn);
    if (auto* m = menu()) m->ShowController();
}

void GameManager::ResetValue() { GlobalValue::ResetProgress(); }

// ---------------------------------------------------------------- counters and utilities

void GameManager::AddPoint(int32_t addpoint, const eng::Transform& position) {
    Point += addpoint;
    ShowFloatingText("+" + std::to_string(addpoint), position.position(), eng::Color::yellow());
}

void GameManager::AddCoin(int32_t addcoin, const eng::Transform& position) {
    Coin += addcoin;
    ShowFloatingText("+" + std::to_string(addcoin), position.position(), eng::Color::yellow());
}

void GameManager::AddNormalBullet(int32_t addbullet, const eng::Transform& position) {
    GlobalValue::normalBullet(GlobalValue::normalBullet() + addbullet);
    ShowFloatingText("Bullet+", position.position(), eng::Color::white());
}

void GameManager::ShowFloatingText(const std::string& text, eng::Vec3 positon, eng::Color color) {
    if (State != GameState::Playing || !FloatingText) return;
    eng::Engine& engine = eng::Engine::current();
    const eng::Vec3 world{positon.x, positon.y, 0};
    eng::SceneObject* canvas = nullptr;
    if (auto* m = menu()) canvas = m->FloatingTextCanvas();
    auto* camera = eng::findObjectOfType<IWorldToScreen>();
    eng::SceneObject* shown = nullptr;
    if (canvas && camera) {
        // Parented with the template's own local values, then put at the screen point.
        shown = engine.spawn(*FloatingText, canvas);
        if (shown) shown->transform().setPosition(camera->WorldToScreenPoint(world));
    } else {
        // No HUD canvas or camera (a bare test level): show it in the world instead of nowhere.
        shown = engine.spawn(*FloatingText, world, 0);
    }
    if (!shown) return;
    if (auto* effect = shown->getComponentInChildren<IFloatingText>()) effect->SetText(text, color);
}

void GameManager::ActiveStopTimer(bool active) { isStopTimerActivating = active; }

bool GameManager::isPlayerStandOnElevator() {
    if (!actionButtonElevatorUI) actionButtonElevatorUI = eng::findObjectOfType<IElevatorButton>();
    return actionButtonElevatorUI && actionButtonElevatorUI->HasCurrentElevator();
}

// ---------------------------------------------------------------- helpers

eng::SceneObject* GameManager::playerObject() const {
    auto* c = dynamic_cast<eng::Component*>(Player.get());
    return c ? &c->gameObject() : nullptr;
}

ILevelMenu* GameManager::menu() {
    if (!menuManager) menuManager = eng::findObjectOfType<ILevelMenu>();
    return menuManager.get();
}

IEventSounds* GameManager::sounds() {
    if (!soundManager) soundManager = eng::findObjectOfType<IEventSounds>();
    return soundManager.get();
}

IInputRouter* GameManager::input() {
    if (!controllerInput) controllerInput = eng::findObjectOfType<IInputRouter>();
    return controllerInput.get();
}
