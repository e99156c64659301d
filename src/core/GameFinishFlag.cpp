/*
 * Turns the player's touch into the end of the level, with GameManager's state deciding whether
 * the touch counts.
 */
#include "core/GameFinishFlag.h"

#include "core/GameManager.h"
#include "platform/scene/TypeBuilder.h"

void GameFinishFlag::describe(eng::TypeBuilder<GameFinishFlag>& t) {
    t.field("spriteRenderer", &GameFinishFlag::spriteRenderer);
    t.field("checkedImage", &GameFinishFlag::checkedImage);
    t.call("OnTrigger", &GameFinishFlag::OnTrigger);
}
ENG_REGISTER_COMPONENT(GameFinishFlag)

void GameFinishFlag::onCreate() {
    if (!spriteRenderer) spriteRenderer = gameObject().getComponent<eng::SpriteRenderer>();
}

void GameFinishFlag::OnTrigger() {
    GameManager* gm = GameManager::Instance();
    // A death sets GameOver, so a flag touched in that state neither changes its sprite nor
    // finishes the level.
    if (!gm || gm->State != GameState::Playing) return;
    if (spriteRenderer) {
        if (auto reached = checkedImage.get()) spriteRenderer->setSprite(reached);
    }
    gm->GameFinish();
}
