#pragma once
// Fades the screen in when the level opens: a full-screen picture (whiteTexture, or a plain fill
// without one) in `color`, going from that colour to fully transparent over `time` seconds (scaled
// time), drawn over everything in the GUI pass; then the object removes itself.
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"

class CameraFadeInEffect : public eng::Component {
    ENG_COMPONENT(CameraFadeInEffect)
public:
    eng::Asset<eng::Sprite> whiteTexture;
    eng::Color color = eng::Color::black();
    float time = 1;

    float currentTime = 0;

    // The colour drawn this frame.
    eng::Color currentColor() const;

protected:
    void onFirstFrame() override { currentTime = 0; }
    void update() override;
    void onGui(eng::Gui& gui) override;
};
