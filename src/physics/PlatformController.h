#pragma once
// A platform that moves along waypoints (or follows another object) and carries what stands on it
// or is pushed by it: objects on passengerMask that own a Controller2D. Each frame, after every
// update, it works out its own displacement and each passenger's, moves the passengers that must go
// first (lifted, pushed), moves itself, then moves the riders. Frozen by the stop-time power-up.
#include "core/IListener.h"
#include "physics/RaycastController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Asset.h"

#include <unordered_map>
#include <vector>

class Controller2D;

// How one passenger moves this frame.
struct PassengerMovement {
    eng::Ref<eng::SceneObject> transform; // the passenger's object
    eng::Vec3 velocity;                   // its displacement this frame
    bool standingOnPlatform = false;
    bool moveBeforePlatform = false;
};

class PlatformController : public RaycastController, public IListener {
    ENG_COMPONENT(PlatformController)
public:
    bool auto_ = true;             // file field "auto": start moving on the first frame
    bool moveWhenPlayer = false;   // the platform itself moves only while it carries a passenger
    eng::LayerMask passengerMask;
    bool isStanding = false;       // a passenger was found this frame
    std::vector<eng::Vec3> localWaypoints; // relative to the platform's start position
    std::vector<eng::Vec3> globalWaypoints;
    float speed = 0;               // units per second along the path
    bool cyclic = false;           // after the last waypoint go on to the first
    float waitTime = 0;            // seconds at each waypoint
    float easeAmount = 0;          // 0 is linear
    bool isLoop = true;            // a non-cyclic path turns back at its end instead of stopping
    eng::Asset<eng::AudioClip> soundEndPoint;
    eng::Ref<eng::AudioSource> ASource;
    int fromWaypointIndex = 0;
    float percentBetweenWaypoints = 0;
    float nextMoveTime = 0;
    eng::Ref<eng::SceneObject> followTarget; // followed instead of the waypoints when set
    bool allowMoving = true;
    bool isPlaying = false;
    bool isStop = false;           // frozen by the stop-time power-up
    std::vector<PassengerMovement> passengerMovement;

    void Play();
    eng::Vec3 CalculatePlatformMovement();
    bool CalculatePassengerMovement(eng::Vec3 velocity);
    void MovePassengers(bool beforeMovePlatform);
    float Ease(float x) const;

    void IOnStopMovingOn() override;
    void IOnStopMovingOff() override;

protected:
    void onFirstFrame() override;
    void afterUpdate() override;

private:
    struct CachedPassenger {
        eng::Ref<eng::SceneObject> object;
        eng::Ref<Controller2D> controller;
    };
    // The passenger's controller, cached on first use; nullptr when it has none.
    Controller2D* passengerController(eng::SceneObject& object);
    void addPassenger(eng::SceneObject& object, eng::Vec3 velocity, bool standing, bool before);
    void warnOnce(const char* problem);

    // passengerDictionary: the passengers' controllers by object.
    std::unordered_map<const eng::SceneObject*, CachedPassenger> passengerDictionary_;
    std::vector<const eng::SceneObject*> movedPassengers_;
    bool pathWarned_ = false;
    bool switchOffAfterMove_ = false;
};
