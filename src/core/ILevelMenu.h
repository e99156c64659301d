#pragma once
// What the level's flow needs of the in-level menu (its panels, the on-screen controller and the
// canvas that floating texts are shown on).
namespace eng {
class SceneObject;
}

class ILevelMenu {
public:
    virtual ~ILevelMenu() = default;

    virtual void GameOver() = 0;   // the game-over screen (after its own delay)
    virtual void Gamefinish() = 0; // the victory screen
    virtual void Continues() = 0;  // back to the HUD after lives were granted
    virtual void HideController() = 0;
    virtual void ShowController() = 0;
    // The canvas object floating texts are parented to; nullptr when there is none.
    virtual eng::SceneObject* FloatingTextCanvas() const = 0;
};
