#pragma once
// One of the player's two movement sets (on the ground, in water). The jump speeds and gravity are
// derived from the height and the time to the top of a jump, so a designer tunes what the player
// feels, not the physics that produces it.
#include "platform/scene/TypeBuilder.h"

struct PlayerParameter {
    float moveSpeed = 3;        // units/s
    float maxJumpHeight = 3;    // units, jump held for the whole rise
    float minJumpHeight = 1;    // units, jump tapped
    float timeToJumpApex = 0.4f; // s, to the top of a held jump

    static void describe(eng::TypeBuilder<PlayerParameter>& t) {
        t.field("moveSpeed", &PlayerParameter::moveSpeed);
        t.field("maxJumpHeight", &PlayerParameter::maxJumpHeight);
        t.field("minJumpHeight", &PlayerParameter::minJumpHeight);
        t.field("timeToJumpApex", &PlayerParameter::timeToJumpApex);
    }
};
