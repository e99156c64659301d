/*
 * Takes the camera's zoom while the player is inside, and gives it back only if this zone took it.
 */
#include "level/ZoomZone.h"

#include "level/CameraFollow.h"
#include "level/LevelPlayerContact.h"
#include "platform/scene/TypeBuilder.h"

void ZoomZone::describe(eng::TypeBuilder<ZoomZone>& t) { t.field("zoomValue", &ZoomZone::zoomValue); }
ENG_REGISTER_COMPONENT(ZoomZone)

void ZoomZone::onTriggerStay(eng::Collider& other) {
    if (!level_contact::playerOf(other)) return;
    CameraFollow* cam = CameraFollow::Instance();
    // Tried again on later stay calls, so a zone refused during another zoom can still get its
    // turn.
    if (!cam || cam->isZooming) return;
    cam->ZoomIn(zoomValue);
    isZooming = true;
}

void ZoomZone::onTriggerExit(eng::Collider& other) {
    if (level_contact::playerOf(other)) release();
}

void ZoomZone::release() {
    if (!isZooming) return;
    isZooming = false;
    if (CameraFollow* cam = CameraFollow::Instance()) cam->ZoomOut();
}
