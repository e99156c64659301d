#pragma once
// The run's global settings, in the program's first scene and kept across every scene load: the
// target frame rate, the full-screen request at start, the frame-time display and the number of
// levels (the next-level button returns home past the last one). Its presence also tells the level
// that the game was started properly, through its first scene.
#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"

class GameMode : public eng::Component {
    ENG_COMPONENT(GameMode)
public:
    // The kept one, or nullptr (a level opened directly).
    static GameMode* Instance();

    bool showInfor = true;
    int setFPS = 60;
    bool setScreenResolution = true;
    eng::Vec2 screenResolution{1280, 720}; // only the height is used: the rendering height
    float deltaTime = 0;                   // smoothed frame time for the display
    int totalLevel = 18;

    // The full-screen-window size asked for on the first frame ((0, 0) when none was asked for).
    int requestedWidth = 0, requestedHeight = 0;

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onGui(eng::Gui& gui) override;

private:
    bool duplicate_ = false; // another one was kept already; this one goes at the end of the frame
};
