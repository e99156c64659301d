#pragma once
// Marks a scene as a level map (the component that tells a level scene's kind implements it), so
// the level helper does not put a second map into a scene that has one.
class ILevelMap {
public:
    virtual ~ILevelMap() = default;
};
