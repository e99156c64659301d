#pragma once
// Does what the player does on entering a trigger: calls OnTrigger on what it touched.
#include "combat/ITriggerPlayer.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"

namespace test {

class TriggerToucher : public eng::Component {
    ENG_COMPONENT(TriggerToucher)
protected:
    void onTriggerEnter(eng::Collider& other) override {
        if (auto* touched = other.gameObject().getComponent<ITriggerPlayer>()) touched->OnTrigger();
    }
};

} // namespace test
