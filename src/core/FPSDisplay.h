#pragma once
// A frame-time readout that survives scene loads: on its first frame it sets the target frame rate
// and asks for full screen at resolution; then it smooths the frame time every frame and, while
// showInfor, draws it in dark blue at the top of the screen.
#include "platform/math/Vec2.h"
#include "platform/scene/Component.h"

class FPSDisplay : public eng::Component {
    ENG_COMPONENT(FPSDisplay)
public:
    int setFPS = 60;
    bool showInfor = true;
    eng::Vec2 resolution{1280, 720};
    float deltaTime = 0;

protected:
    void onFirstFrame() override;
    void update() override;
    void onGui(eng::Gui& gui) override;
};
