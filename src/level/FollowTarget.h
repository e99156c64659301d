#pragma once
// Keeps its object on the player, or on the main camera's x and y at z = 0 (the default): for
// effects and zones that travel with the view or the character.
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"

class FollowTarget : public eng::Component {
    ENG_COMPONENT(FollowTarget)
public:
    enum class Target { Camera = 0, Player = 1 };

    Target followTarget = Target::Camera;

protected:
    // After the player and the camera have moved.
    void afterUpdate() override;
};

template <> struct eng::EnumNames<FollowTarget::Target> {
    static constexpr std::pair<const char*, FollowTarget::Target> values[] = {
        {"Camera", FollowTarget::Target::Camera}, {"Player", FollowTarget::Target::Player}};
};
