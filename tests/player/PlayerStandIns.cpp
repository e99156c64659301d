/*
 * Registers the four test components with the engine; their describe() bodies are empty, so tests
 * set the public fields directly in code.
 */
#include "PlayerStandIns.h"

#include "platform/scene/TypeBuilder.h"

namespace test {

void TestBounds::describe(eng::TypeBuilder<TestBounds>&) {}
ENG_REGISTER_COMPONENT(TestBounds)
void TestSurface::describe(eng::TypeBuilder<TestSurface>&) {}
ENG_REGISTER_COMPONENT(TestSurface)
void TestWind::describe(eng::TypeBuilder<TestWind>&) {}
ENG_REGISTER_COMPONENT(TestWind)
void TestPickup::describe(eng::TypeBuilder<TestPickup>&) {}
ENG_REGISTER_COMPONENT(TestPickup)

} // namespace test
