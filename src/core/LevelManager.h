#pragma once
// The level's own settings (the star thresholds, the optional count-down) and the one way the game
// kills the player. One per level scene, reached through LevelManager::Instance().
//
// The count-down ticks once a second and counts only while the game state is Playing; the warning
// sounds when alarmTimeLess seconds are left, and at 0 the time is up and the player dies like any
// other death. A respawn refills the time: after a death by time a fresh count-down starts, after
// any other death the running one goes on from the full time.
#include "core/ILevelRules.h"
#include "core/IListener.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Asset.h"
#include "platform/scene/Component.h"
#include "platform/scene/Sequence.h"

class LevelManager : public eng::Component, public ILevelRules, public IListener {
    ENG_COMPONENT(LevelManager)
public:
    static constexpr float tickSeconds = 1;

    // The manager of the loaded level, or nullptr.
    static LevelManager* Instance();

    int point1Star = 50; // shown to designers; the star rule does not use it
    int point2Stars = 300;
    int point3Stars = 500;
    bool useTimer = true;
    int timer = 300;        // seconds the count-down starts from
    int currentTimer = 300; // seconds left (set to timer when created); the HUD shows it
    int alarmTimeLess = 60;
    eng::Asset<eng::AudioClip> soundTimeLess;
    eng::Asset<eng::AudioClip> soundTimeUp;

    // ILevelRules: called by GameManager::StartGame.
    void StartGame() override;
    int Point2Stars() const override { return point2Stars; }
    int Point3Stars() const override { return point3Stars; }

    // Kills the player and lets GameManager take a life and respawn it. Ignored once the level is
    // finished: a pit behind the flag must not kill the winner.
    void KillPlayer();
    // A fresh count-down from the full time (when the level uses one).
    void GotoCheckPoint();

    // IListener
    void IOnRespawn() override;

protected:
    void onCreate() override;

private:
    eng::Sequence CountDownCo();
    void startCountDown();

    eng::SequenceHandle countDown_;
};
