/*
 * Drives a level's panels through button handlers and coroutine sequences that share a little
 * state. The engine's time scale doubles as the pause flag: zero means paused, and leaving the
 * level puts it back to 1. loading_ holds the latest scene change, and Pause and the scene buttons
 * return early while it is unfinished. panelSequence_ holds the one delayed end panel, so a new
 * outcome or a continue cancels the wait before it. The sound switches live in GlobalValue and are
 * pushed to the icons and the sound manager on every update.
 */
#include "ui/MenuManager.h"

#include "core/GameManager.h"
#include "core/GameMode.h"
#include "core/GlobalValue.h"
#include "core/ICharacterHolder.h"
#include "core/IInputRouter.h"
#include "core/IShopPopup.h"
#include "core/SceneSearch.h"
#include "core/SoundManager.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace {

// The scene manager reports 0.9 once a scene is ready; the bar shows that as full.
constexpr float kLoadReadyProgress = 0.9f;
constexpr const char* kHomeScene = "MainMenu";
constexpr const char* kTutorialScene = "Tutorial";

// A function-local static is built on first use, so the slot is ready for any caller, whatever
// order the program's other statics are initialised in.
eng::Ref<MenuManager>& instanceSlot() {
    static eng::Ref<MenuManager> instance;
    return instance;
}

void setShown(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

void tint(const eng::Ref<eng::Image>& image, bool on, eng::Color colorOn, eng::Color colorOff) {
    if (image) image->color = on ? colorOn : colorOff;
}

} // namespace

// Members are registered under string names. Whatever refers to a member by name depends on the
// string and not on the C++ identifier, so a rename in C++ must leave the string as it is.
void MenuManager::describe(eng::TypeBuilder<MenuManager>& t) {
    t.field("Startmenu", &MenuManager::Startmenu);
    t.field("GUI", &MenuManager::GUI);
    t.field("Controller", &MenuManager::Controller);
    t.field("Gameover", &MenuManager::Gameover);
    t.field("GameFinish", &MenuManager::GameFinish);
    t.field("GamePause", &MenuManager::GamePause);
    t.field("LoadingScreen", &MenuManager::LoadingScreen);
    t.field("levelName", &MenuManager::levelName);
    t.field("Music", &MenuManager::Music);
    t.field("Sound", &MenuManager::Sound);
    t.field("colorOn", &MenuManager::colorOn);
    t.field("colorOff", &MenuManager::colorOff);
    t.field("ShopPopup", &MenuManager::ShopPopup);
    t.field("ControllerPlatform", &MenuManager::ControllerPlatform);
    t.field("slider", &MenuManager::slider);
    t.field("progressText", &MenuManager::progressText);
    t.field("characterHolder", &MenuManager::characterHolder);

    t.call("ShowController", &MenuManager::ShowController);
    t.call("HideController", &MenuManager::HideController);
    t.call("TurnController", &MenuManager::TurnController);
    t.call("TurnGUI", &MenuManager::TurnGUI);
    t.call("TurnMusic", &MenuManager::TurnMusic);
    t.call("TurnSound", &MenuManager::TurnSound);
    t.call("NextLevel", &MenuManager::NextLevel);
    t.call("GoNextLevel", &MenuManager::GoNextLevel);
    t.call("HomeScene", &MenuManager::HomeScene);
    t.call("RestartGame", &MenuManager::RestartGame);
    t.call("Gamefinish", &MenuManager::Gamefinish);
    t.call("GameOver", &MenuManager::GameOver);
    t.call("Pause", &MenuManager::Pause);
    t.call("ExitGame", &MenuManager::ExitGame);
    t.call("Continues", &MenuManager::Continues);
    t.call("OpenShop", &MenuManager::OpenShop);
}
ENG_REGISTER_COMPONENT(MenuManager)

MenuManager* MenuManager::Instance() { return instanceSlot().get(); }

// ---------------------------------------------------------------- level start

void MenuManager::onCreate() {
    instanceSlot() = this;
    // Each panel is set explicitly, so the opening look does not depend on which panels were left
    // on or off in the scene. The HUD and the controls stay hidden until StartCo shows them.
    setShown(Startmenu, true);
    setShown(GUI, false);
    setShown(Controller, false);
    setShown(Gameover, false);
    setShown(GameFinish, false);
    setShown(GamePause, false);
    setShown(LoadingScreen, false);
    if (levelName) levelName->text = eng::Engine::current().scenes().activeName();
    setShown(ControllerPlatform, true);
}

void MenuManager::onFirstFrame() {
    applySoundSwitches();
    startSequence(StartCo(startTime));
}

// With time = 1 the two first waits add up to 1 s, after which the banner goes. Another 0.5 s and
// one frame follow, which puts the level start at about 1.5 s. A time below 0.5 would make the
// first wait negative.
eng::Sequence MenuManager::StartCo(float time) {
    co_await eng::Wait(time - 0.5f);
    co_await eng::Wait(0.5f);
    setShown(Startmenu, false);
    co_await eng::Wait(0.5f);
    co_await eng::NextFrame();
    // A pause in the last frame before the start: the HUD must not open under the pause panel.
    while (eng::Time::timeScale() == 0) co_await eng::NextFrame();
    setShown(Startmenu, false);
    setShown(GUI, true);
    setShown(Controller, true);
    // Set before StartGame is called, so anything that StartGame triggers and that asks
    // hasStarted() already gets true.
    started_ = true;
    if (GameManager* gm = GameManager::Instance()) gm->StartGame();
}

// Reapplying the switches each frame means a change made to the GlobalValue flags anywhere else
// shows in the icons and volumes without a notification.
void MenuManager::update() { applySoundSwitches(); }

void MenuManager::onDestroy() {
    // Leaving the level from the pause panel (or a closing shop) must not leave the next scene frozen.
    eng::Time::setTimeScale(1);
}

// ---------------------------------------------------------------- panels and controls

void MenuManager::ShowController() { setShown(ControllerPlatform, true); }
void MenuManager::HideController() { setShown(ControllerPlatform, false); }
void MenuManager::TurnController(bool on) { setShown(Controller, on); }
void MenuManager::TurnGUI(bool on) { setShown(GUI, on); }

// The controls go at once, the victory panel follows after gameFinishDelay. Stopping the earlier
// sequence first matters when both outcomes come close together: with GameOver() at 0 s and
// Gamefinish() at 0.5 s, the game-over panel due at 1 s never opens and only the victory panel
// appears, at 2.5 s.
void MenuManager::Gamefinish() {
    TurnController(false);
    stopSequence(panelSequence_);
    panelSequence_ = startSequence(GamefinishCo());
}

eng::Sequence MenuManager::GamefinishCo() {
    TurnGUI(false);
    co_await eng::Wait(gameFinishDelay);
    setShown(GameFinish, true);
}

// Mirrors Gamefinish and shares its panelSequence_ slot, so the later of the two calls wins.
// Continues() cancels the same slot.
void MenuManager::GameOver() {
    TurnController(false);
    stopSequence(panelSequence_);
    panelSequence_ = startSequence(GameOverCo());
}

eng::Sequence MenuManager::GameOverCo() {
    TurnGUI(false);
    co_await eng::Wait(gameOverDelay);
    setShown(Gameover, true);
}

void MenuManager::Continues() {
    SoundManager::Click();
    // Lives granted before the game-over panel even opened: it must not open over the HUD later.
    stopSequence(panelSequence_);
    setShown(Startmenu, false);
    TurnGUI(true);
    TurnController(true);
}

void MenuManager::Pause() {
    // The scene buttons set the time scale to 1 before they load. A pause during the load would
    // freeze time again and put the pause panel up together with the loading panel.
    if (sceneChangeUnderway()) return;
    GameManager* gm = GameManager::Instance();
    // The time scale picks the branch, not the game state, so the toggle also works in a level
    // without a GameManager.
    if (eng::Time::timeScale() == 0) {
        SoundManager::Click();
        if (SoundManager* s = SoundManager::Instance()) SoundManager::PlaySfx(s->soundPause);
        setShown(GamePause, false);
        TurnGUI(true);
        eng::Time::setTimeScale(1);
        // The state is written directly. GameManager's own Gamepause and UnPause also broadcast to
        // the level's listeners, which this path does not do.
        if (gm) gm->State = GameState::Playing;
        return;
    }
    // Only a running level pauses: resuming sets the state to Playing, which after a death, the
    // finish or a pending respawn would bring a finished or dead level back to life.
    if (gm && gm->State != GameState::Playing) return;
    SoundManager::Click();
    setShown(GamePause, true);
    TurnGUI(false);
    eng::Time::setTimeScale(0);
    if (gm) gm->State = GameState::Pause;
}

// Looks for the canvas from the menu's own object upwards. The result is null when no canvas
// encloses the menu, so callers have to test it.
eng::SceneObject* MenuManager::FloatingTextCanvas() const {
    auto* canvas = gameObject().getComponentInParent<eng::Canvas>();
    return canvas ? &canvas->gameObject() : nullptr;
}

// ---------------------------------------------------------------- sound switches

void MenuManager::applySoundSwitches() {
    SoundManager* s = SoundManager::Instance();
    // Without a sound manager the icons keep their tint as well, because the return comes before
    // both tint calls.
    if (!s) return;
    tint(Music, GlobalValue::isMusic, colorOn, colorOff);
    tint(Sound, GlobalValue::isSound, colorOn, colorOff);
    // Music returns to the configured musicsGameVolume, while effects switch between 0 and full
    // volume.
    SoundManager::MusicVolume(GlobalValue::isMusic ? s->musicsGameVolume : 0);
    SoundManager::SoundVolume(GlobalValue::isSound ? 1 : 0);
}

void MenuManager::TurnMusic() {
    SoundManager* s = SoundManager::Instance();
    // The test comes before the flip, so without a sound manager the flag keeps its value. The
    // instance is needed here for musicsGameVolume; TurnSound reads nothing from it and goes
    // through static calls alone.
    if (!s) return;
    GlobalValue::isMusic = !GlobalValue::isMusic;
    tint(Music, GlobalValue::isMusic, colorOn, colorOff);
    SoundManager::MusicVolume(GlobalValue::isMusic ? s->musicsGameVolume : 0);
    SoundManager::Click();
}

void MenuManager::TurnSound() {
    GlobalValue::isSound = !GlobalValue::isSound;
    tint(Sound, GlobalValue::isSound, colorOn, colorOff);
    SoundManager::SoundVolume(GlobalValue::isSound ? 1 : 0);
    // Requested after the new volume is set, so the click comes under the new setting, not the old
    // one.
    SoundManager::Click();
}

// ---------------------------------------------------------------- scene changes

bool MenuManager::sceneChangeUnderway() const { return loading_ && !loading_->isDone(); }

void MenuManager::NextLevel() { GoNextLevel(); }

void MenuManager::GoNextLevel() {
    // A second tap while the next scene loads would start a second load and skip a level.
    if (sceneChangeUnderway()) return;
    SoundManager::Click();
    // This can be reached with time stopped, so the scale is restored before the load begins and
    // does not wait for onDestroy.
    eng::Time::setTimeScale(1);
    // The tutorial is not a numbered level: it leads home and leaves levelPlaying untouched.
    if (eng::Engine::current().scenes().activeName() == kTutorialScene) {
        loadWithProgress(kHomeScene);
        return;
    }
    const int32_t previous = GlobalValue::levelPlaying;
    GlobalValue::levelPlaying += 1;
    GameMode* mode = GameMode::Instance();
    // With totalLevel 10, going on from level 9 gives 10 < 10, which is false, and "Level 10"
    // loads. Going on from level 10 gives 10 < 11, so the player is sent home. Without a GameMode
    // this limit is not checked and only the scene table decides.
    if (mode && mode->totalLevel < GlobalValue::levelPlaying) {
        eng::Log::error("Exceed the levels, go to HOME SCENE! Set the total level in the GameMode object in the Logo scene");
        loadWithProgress(kHomeScene);
        return;
    }
    // A level that is not in the scene table stays where it is: the number must not run ahead.
    if (!loadWithProgress("Level " + std::to_string(GlobalValue::levelPlaying))) GlobalValue::levelPlaying = previous;
}

void MenuManager::HomeScene() {
    if (sceneChangeUnderway()) return;
    SoundManager::Click();
    eng::Time::setTimeScale(1);
    loadWithProgress(kHomeScene);
}

void MenuManager::RestartGame() {
    if (sceneChangeUnderway()) return;
    SoundManager::Click();
    eng::Time::setTimeScale(1);
    // Reloads by the active scene's name, so levelPlaying does not change and a scene without a
    // level number restarts too.
    loadWithProgress(eng::Engine::current().scenes().activeName());
}

void MenuManager::ExitGame() {
    if (sceneChangeUnderway()) return;
    SoundManager::Click();
    // Loads directly: no loading panel, and loading_ is not set. The time scale is not touched
    // here either, since onDestroy resets it when the menu goes.
    eng::Engine::current().scenes().load(kHomeScene);
}

// A false result covers only a load that is refused at once. One that fails later has already
// returned true, and LoadCo takes its panel down.
bool MenuManager::loadWithProgress(const std::string& scene) {
    setShown(LoadingScreen, true);
    if (slider) slider->setValue(0, false);
    if (progressText) progressText->text = "0%";
    auto load = eng::Engine::current().scenes().loadAsync(scene);
    if (!load || load->failed()) {
        // The scene manager has logged why; the level goes on rather than sit under a stuck bar.
        setShown(LoadingScreen, false);
        return false;
    }
    // Stored only once an immediate failure is ruled out, so a refused load never makes
    // sceneChangeUnderway() block the buttons.
    loading_ = load;
    startSequence(LoadCo(load));
    return true;
}

// The load is taken by value so that the coroutine owns a share of it. A reference could dangle
// across the waits or after loading_.reset().
eng::Sequence MenuManager::LoadCo(std::shared_ptr<eng::AsyncSceneLoad> load) {
    // Once the new scene is active this component is gone and the sequence with it.
    while (!load->isDone()) {
        // A reported 0.45 becomes 0.45 / 0.9 = 0.5 and shows as 50%. From 0.9 upwards the clamp
        // holds the bar at 100%.
        const float progress = std::clamp(load->progress() / kLoadReadyProgress, 0.0f, 1.0f);
        if (slider) slider->setValue(progress, false);
        if (progressText) progressText->text = eng::NumberFormat::general(progress * 100) + "%";
        co_await eng::NextFrame();
    }
    // A failed load also counts as done, which is how the loop above ends for it. Clearing
    // loading_ makes loading() return null again.
    if (load->failed()) {
        setShown(LoadingScreen, false);
        loading_.reset();
    }
}

// ---------------------------------------------------------------- shop

void MenuManager::OpenShop() {
    eng::Engine& engine = eng::Engine::current();
    GameManager* gm = GameManager::Instance();
    // The router wired into the GameManager is preferred. The scene search is the fallback when
    // there is no manager or its reference is empty.
    IInputRouter* input = gm && gm->controllerInput ? gm->controllerInput.get() : engine.findObjectOfType<IInputRouter>();
    if (input) input->StopMove(0);
    // The holder is spawned before the popup is created or shown, so it is already there when the
    // popup starts.
    if (!engine.findObjectOfType<ICharacterHolder>() && characterHolder) engine.spawn(*characterHolder);
    SoundManager::Click();
    // A popup opened before is only hidden: it is shown again rather than made twice.
    auto popups = scene_search::findAllInActiveScene<IShopPopup>();
    if (popups.empty()) {
        if (ShopPopup) engine.spawn(*ShopPopup);
        return;
    }
    // IShopPopup is an interface with no route to the scene object, so the cast crosses over to
    // the component side of the same object. It gives null for an implementation that is not a
    // component.
    auto* popup = dynamic_cast<eng::Component*>(popups.front());
    if (!popup) return;
    // Activated first, so that Show runs on an active object.
    popup->gameObject().setActive(true);
    popup->call("Show");
}
