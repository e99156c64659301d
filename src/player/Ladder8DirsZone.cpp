/*
 * The component has no fields, so its presence on an object is all it tells.
 */
#include "player/Ladder8DirsZone.h"

#include "platform/scene/TypeBuilder.h"

void Ladder8DirsZone::describe(eng::TypeBuilder<Ladder8DirsZone>&) {}
ENG_REGISTER_COMPONENT(Ladder8DirsZone)
