/*
 * Publishes the key bindings as named fields and makes the latest created component reachable from
 * anywhere. The bindings start with the defaults in the class, and readers go through Instance()
 * and must handle nullptr.
 */
#include "player/DefaultValueKeyboard.h"

#include "platform/scene/TypeBuilder.h"

namespace {
eng::Ref<DefaultValueKeyboard>& instanceSlot() {
    // A local static is built on first use, so the slot is ready whichever component asks first.
    static eng::Ref<DefaultValueKeyboard> instance;
    return instance;
}
} // namespace

// Each string is a field's published name, separate from the key it is bound to, so changing a
// default key leaves this list alone.
void DefaultValueKeyboard::describe(eng::TypeBuilder<DefaultValueKeyboard>& t) {
    t.field("Left", &DefaultValueKeyboard::Left);
    t.field("Right", &DefaultValueKeyboard::Right);
    t.field("Up", &DefaultValueKeyboard::Up);
    t.field("Down", &DefaultValueKeyboard::Down);
    t.field("Jump", &DefaultValueKeyboard::Jump);
    t.field("Shooting", &DefaultValueKeyboard::Shooting);
    t.field("Melee", &DefaultValueKeyboard::Melee);
    t.field("Throw", &DefaultValueKeyboard::Throw);
    t.field("Jetpack", &DefaultValueKeyboard::Jetpack);
    t.field("Run", &DefaultValueKeyboard::Run);
    t.field("Slide", &DefaultValueKeyboard::Slide);
    t.field("Dogge", &DefaultValueKeyboard::Dogge);
    t.field("PushandPull", &DefaultValueKeyboard::PushandPull);
    t.field("ElevatorUp", &DefaultValueKeyboard::ElevatorUp);
    t.field("ElevatorDown", &DefaultValueKeyboard::ElevatorDown);
    t.field("Pause", &DefaultValueKeyboard::Pause);
    t.field("ShieldItem", &DefaultValueKeyboard::ShieldItem);
    t.field("Action", &DefaultValueKeyboard::Action);
}
ENG_REGISTER_COMPONENT(DefaultValueKeyboard)

DefaultValueKeyboard* DefaultValueKeyboard::Instance() { return instanceSlot().get(); }

// A later component takes over the slot, so readers should call Instance() afresh rather than keep
// the pointer.
void DefaultValueKeyboard::onCreate() { instanceSlot() = this; }
