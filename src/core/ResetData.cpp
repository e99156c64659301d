/*
 * Handles two levels of progress reset, each starting with the click sound. The smaller one
 * rewrites only the level progress and destroys shop popups; the full one empties the store,
 * restores the ad switch and reloads the scene.
 */
#include "core/ResetData.h"

#include "core/GlobalValue.h"
#include "core/ICharacterHolder.h"
#include "core/IShopPopup.h"
#include "core/SceneSearch.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeBuilder.h"
#include "platform/store/Store.h"

void ResetData::describe(eng::TypeBuilder<ResetData>& t) {
    t.field("ResetRemoveAd", &ResetData::ResetRemoveAd);
    t.call("Reset", &ResetData::Reset);
    t.call("ResetGame", &ResetData::ResetGame);
}
ENG_REGISTER_COMPONENT(ResetData)

void ResetData::onFirstFrame() { soundManager = eng::findObjectOfType<IEventSounds>(); }

void ResetData::click() {
    if (soundManager) soundManager->PlayClick();
}

void ResetData::Reset() {
    click();
    GlobalValue::LevelPass(0);
    // A hidden popup exists too and would show the old progress when opened again.
    for (IShopPopup* popup : scene_search::findAllInActiveScene<IShopPopup>())
        if (auto* c = dynamic_cast<eng::Component*>(popup)) eng::destroy(c->gameObject());
}

void ResetData::ResetGame() {
    click();
    // Must be read before removeAll, which erases it along with everything else.
    const bool removeAds = GlobalValue::RemoveAds();
    eng::Store::current().removeAll();
    if (auto* holder = eng::findObjectOfType<ICharacterHolder>()) holder->UpdateUnlockCharacter();
    // With ads removed, ResetRemoveAd false writes true back and ResetRemoveAd true writes false;
    // without the removal both write false.
    GlobalValue::RemoveAds(removeAds && !ResetRemoveAd);
    eng::Engine::current().scenes().reload();
}
