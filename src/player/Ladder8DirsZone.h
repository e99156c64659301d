#pragma once
// Marks a ladder that is climbed in eight directions (sideways too). On an ordinary ladder the
// player passes through the ground at the ladder's ends while climbing; on this one it does not.
#include "platform/scene/Component.h"

class Ladder8DirsZone : public eng::Component {
    ENG_COMPONENT(Ladder8DirsZone)
};
