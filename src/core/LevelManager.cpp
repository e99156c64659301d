#include "core/LevelManager.h"

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "platform/scene/TypeBuilder.h"

namespace {

eng::Ref<LevelManager>& instanceSlot() {
    static eng::Ref<LevelManager> instance;
    return instance;
}

} // namespace

void LevelManager::describe(eng::TypeBuilder<LevelManager>& t) {
    t.field("point1Star", &LevelManager::point1Star);
    t.field("point2Stars", &LevelManager::point2Stars);
    t.field("point3Stars", &LevelManager::point3Stars);
    t.field("useTimer", &LevelManager::useTimer);
    t.field("timer", &LevelManager::timer);
    t.field("alarmTimeLess", &LevelManager::alarmTimeLess);
    t.field("soundTimeLess", &LevelManager::soundTimeLess);
    t.field("soundTimeUp", &LevelManager::soundTimeUp);
    t.call("KillPlayer", &LevelManager::KillPlayer);
    t.call("GotoCheckPoint", &LevelManager::GotoCheckPoint);
}
ENG_REGISTER_COMPONENT(LevelManager)

LevelManager* LevelManager::Instance() { return instanceSlot().get(); }

void LevelManager::onCreate() {
    instanceSlot() = this;
    currentTimer = timer;
}

void LevelManager::StartGame() {
    if (useTimer) startCountDown();
}

void LevelManager::GotoCheckPoint() {
    if (!useTimer) return;
    startCountDown();
    currentTimer = timer;
}

void LevelManager::IOnRespawn() {
    const int remembered = currentTimer;
    currentTimer = timer;
    // A count-down still running goes on from the full time; the one the time-up ended starts anew.
    if (remembered <= 0 && useTimer) startCountDown();
}

void LevelManager::KillPlayer() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->State == GameState::Success) return;
    if (gm->Player) gm->Player->Kill();
    gm->GameOver();
}

void LevelManager::startCountDown() {
    // One count-down at a time: two would take two seconds off every second.
    stopSequence(countDown_);
    countDown_ = startSequence(CountDownCo());
}

eng::Sequence LevelManager::CountDownCo() {
    for (;;) {
        co_await eng::Wait(tickSeconds);
        GameManager* gm = GameManager::Instance();
        // Paused, respawning or held by a boss intro: this second does not count.
        if (!gm || gm->State != GameState::Playing) continue;
        --currentTimer;
        if (currentTimer <= 0) {
            SoundManager::PlaySfx(soundTimeUp);
            KillPlayer();
            co_return;
        }
        if (currentTimer == alarmTimeLess) SoundManager::PlaySfx(soundTimeLess);
    }
}
