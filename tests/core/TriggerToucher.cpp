/*
 * Registers the toucher as a component with no described fields.
 */
#include "TriggerToucher.h"

#include "platform/scene/TypeBuilder.h"

namespace test {
void TriggerToucher::describe(eng::TypeBuilder<TriggerToucher>&) {}
ENG_REGISTER_COMPONENT(TriggerToucher)
} // namespace test
