#pragma once
// Which contacts of a zone are the player walking in: the player's own solid box (the one its
// Controller2D moves), not a trigger it carries (a melee detector, a magnet range), so a zone
// hears one enter and one exit per visit.
#include "core/ILevelPlayer.h"
#include "platform/physics/Collider.h"

namespace level_contact {

// The player whose body this collider is, or nullptr.
inline ILevelPlayer* playerOf(const eng::Collider& other) {
    if (other.isTrigger()) return nullptr;
    return other.gameObject().getComponent<ILevelPlayer>();
}

} // namespace level_contact
