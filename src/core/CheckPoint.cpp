#include "core/CheckPoint.h"

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "platform/scene/TypeBuilder.h"

void CheckPoint::describe(eng::TypeBuilder<CheckPoint>& t) { t.call("OnTrigger", &CheckPoint::OnTrigger); }
ENG_REGISTER_COMPONENT(CheckPoint)

void CheckPoint::OnTrigger() {
    // The player enters a trigger once per contact, but it may come back later.
    if (spent_) return;
    spent_ = true;
    if (GameManager* gm = GameManager::Instance()) gm->currentCheckpoint = &gameObject();
    if (SoundManager* s = SoundManager::Instance()) SoundManager::PlaySfx(s->soundCheckpoint);
}
