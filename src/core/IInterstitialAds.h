#pragma once
// The ad service, when the program has one: full-screen ads at moments of the game.
#include "core/GameState.h"

class IInterstitialAds {
public:
    virtual ~IInterstitialAds() = default;

    virtual void ShowNormalAd(GameState moment) = 0;
};
