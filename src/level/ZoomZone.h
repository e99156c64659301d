#pragma once
// A trigger zone that asks the level camera for a zoom to zoomValue while the player stays in it,
// unless another zoom is already asked for, and gives the camera back to its normal size rule
// when the player leaves (or the zone goes away while it holds the zoom).
#include "platform/scene/Component.h"

class ZoomZone : public eng::Component {
    ENG_COMPONENT(ZoomZone)
public:
    float zoomValue = 2.5f; // orthographic size asked for
    bool isZooming = false; // this zone holds the camera's zoom

protected:
    void onTriggerEnter(eng::Collider& other) override { onTriggerStay(other); }
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    void onDisable() override { release(); }

private:
    void release();
};
