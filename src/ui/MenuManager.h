#pragma once
// The in-level menu: one per level, on the level's UI canvas. It opens the level with the start
// banner and, about 1.5 s after the scene opened, lets the level start (GameManager::StartGame);
// then it switches between the HUD with the on-screen controls, the pause panel, the game-over and
// victory panels, and the loading panel of a scene change. It also owns the music and sound
// switches and the in-level shop button.
//
// Every panel is a configured scene object and may be left out: what is missing is skipped. The
// panels' own behaviour (the HUD's counters, the game-over offer, the victory count-up) belongs to
// their own components; this class only shows and hides them.
#include "core/ILevelMenu.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Sequence.h"

#include <memory>
#include <string>

namespace eng {
class AsyncSceneLoad;
class Image;
class Slider;
class Text;
} // namespace eng

class MenuManager : public eng::Component, public ILevelMenu {
    ENG_COMPONENT(MenuManager)
public:
    // Seconds the start banner leads the level start by (the start sequence's time).
    static constexpr float startTime = 1;
    // Seconds from the last life lost to the game-over panel, and from the finish to the victory panel.
    static constexpr float gameOverDelay = 1;
    static constexpr float gameFinishDelay = 2;

    // The menu of the loaded level, or nullptr.
    static MenuManager* Instance();

    // ---- configured ----
    eng::Ref<eng::SceneObject> Startmenu;    // start banner shown while the level starts
    eng::Ref<eng::SceneObject> GUI;          // the HUD
    eng::Ref<eng::SceneObject> Controller;   // on-screen control layer, shown with the HUD
    eng::Ref<eng::SceneObject> Gameover;     // game-over panel
    eng::Ref<eng::SceneObject> GameFinish;   // victory panel
    eng::Ref<eng::SceneObject> GamePause;    // pause panel
    eng::Ref<eng::SceneObject> LoadingScreen; // loading panel with the progress bar
    eng::Ref<eng::Text> levelName;           // shows the level scene's name
    eng::Ref<eng::Image> Music, Sound;       // the two switch icons
    eng::Color colorOn = eng::Color::white();
    eng::Color colorOff{0, 0, 1, 1};
    eng::Ref<eng::SceneObject> ShopPopup;          // template of the shop popup
    eng::Ref<eng::SceneObject> ControllerPlatform; // the touch pad, hidden during scripted moments
    eng::Ref<eng::Slider> slider;                  // loading progress
    eng::Ref<eng::Text> progressText;
    eng::Ref<eng::SceneObject> characterHolder;    // template spawned when no character holder exists

    // ---- operations (buttons, the keyboard and other components) ----
    void ShowController() override;
    void HideController() override;
    void TurnController(bool on);
    void TurnGUI(bool on);
    void TurnMusic();
    void TurnSound();
    void NextLevel();
    void GoNextLevel();
    void HomeScene();
    void RestartGame();
    void Gamefinish() override;
    void GameOver() override;
    // Pauses (time scale 0, the pause panel) or, while paused, resumes.
    void Pause();
    void ExitGame();
    void Continues() override;
    void OpenShop();

    eng::SceneObject* FloatingTextCanvas() const override;

    // The scene change under way (for its progress), or nullptr.
    const std::shared_ptr<eng::AsyncSceneLoad>& loading() const { return loading_; }
    // The start sequence has let the level start.
    bool hasStarted() const { return started_; }

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void update() override;
    void onDestroy() override;

private:
    eng::Sequence StartCo(float time);
    eng::Sequence GamefinishCo();
    eng::Sequence GameOverCo();
    eng::Sequence LoadCo(std::shared_ptr<eng::AsyncSceneLoad> load);
    // Shows the loading panel and loads the scene in the background; false when it cannot be loaded.
    bool loadWithProgress(const std::string& scene);
    void applySoundSwitches();
    bool sceneChangeUnderway() const;

    std::shared_ptr<eng::AsyncSceneLoad> loading_;
    eng::SequenceHandle panelSequence_; // the wait before the game-over or victory panel
    bool started_ = false;
};
