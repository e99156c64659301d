#pragma once
// The settings screen's two reset buttons.
#include "core/IEventSounds.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class ResetData : public eng::Component {
    ENG_COMPONENT(ResetData)
public:
    bool ResetRemoveAd = false; // configured: the full reset also switches interstitial ads back on

    // Locks every level past the first again.
    void Reset();
    // Erases the whole saved store except the ad switch (unless ResetRemoveAd) and reloads the scene.
    void ResetGame();

protected:
    void onFirstFrame() override;

private:
    void click();
    eng::Ref<IEventSounds> soundManager;
};
