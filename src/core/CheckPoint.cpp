/*
 * Handles a single touch: OnTrigger sets spent_ before any other step, and later calls return at
 * once. onCreate only warns about a missing or non-trigger box and leaves the object usable by
 * direct calls.
 */
#include "core/CheckPoint.h"

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/TypeBuilder.h"

void CheckPoint::describe(eng::TypeBuilder<CheckPoint>& t) {
    t.field("checkedImage", &CheckPoint::checkedImage);
    t.call("OnTrigger", &CheckPoint::OnTrigger);
}
ENG_REGISTER_COMPONENT(CheckPoint)

void CheckPoint::onCreate() {
    auto* box = gameObject().getComponent<eng::BoxCollider>();
    if (!box || !box->isTrigger())
        eng::Log::warning("CheckPoint '{}' at ({}, {}) needs a box-shaped trigger collider; the player cannot touch it",
                          name(), transform().position().x, transform().position().y);
}

void CheckPoint::OnTrigger() {
    // Spent also without its collider (a checkpoint touched by a script), so it fires once either way.
    if (spent_) return;
    spent_ = true;
    // From here each step stands alone: a missing manager, collider or image skips only its own
    // effect, and the checkpoint still counts as spent.
    if (GameManager* gm = GameManager::Instance()) gm->currentCheckpoint = &gameObject();
    if (SoundManager* s = SoundManager::Instance()) SoundManager::PlaySfx(s->soundCheckpoint);
    if (auto* box = gameObject().getComponent<eng::BoxCollider>()) box->setEnabled(false);
    if (auto lit = checkedImage.get())
        if (auto* r = gameObject().getComponent<eng::SpriteRenderer>()) r->setSprite(lit);
}
