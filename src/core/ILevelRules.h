#pragma once
// The level's own settings that the level's flow reads: the count-down and the star thresholds.
class ILevelRules {
public:
    virtual ~ILevelRules() = default;

    // Starts the level's count-down when the level uses one.
    virtual void StartGame() = 0;
    // Points needed for two and for three stars.
    virtual int Point2Stars() const = 0;
    virtual int Point3Stars() const = 0;
};
