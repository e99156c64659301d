#pragma once
// A wind area: while the player stays in its trigger, the player's gravity is the area's.
class IWindArea {
public:
    virtual ~IWindArea() = default;

    virtual float WindGravity() const = 0;
};
