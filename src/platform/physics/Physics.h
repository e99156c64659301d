#pragma once
// Physics queries for game code, against the current physics world. Each takes a layer mask and an
// optional filter (an object to ignore, whether triggers count). A hit is falsy when nothing was hit.
//
//   if (auto hit = Physics::raycast(origin, Vec2{0, -1}, 0.5f, groundMask, {&gameObject()}))
//       land(hit.point, hit.normal, hit.object);
//
// A cast starting inside a collider hits it at distance 0 with normal = -direction; a cast of zero
// length (or zero direction) is an overlap test at its start.
#include "platform/physics/PhysicsWorld.h"

namespace eng {

class Physics {
public:
    static RaycastHit raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask, QueryFilter filter = {});
    static std::vector<RaycastHit> raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                                              QueryFilter filter = {});
    static RaycastHit linecast(Vec2 from, Vec2 to, LayerMask mask, QueryFilter filter = {});
    static std::vector<RaycastHit> linecastAll(Vec2 from, Vec2 to, LayerMask mask, QueryFilter filter = {});
    static RaycastHit boxcast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance, LayerMask mask,
                              QueryFilter filter = {});
    static std::vector<RaycastHit> boxcastAll(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance,
                                              LayerMask mask, QueryFilter filter = {});
    static RaycastHit circlecast(Vec2 center, float radius, Vec2 direction, float distance, LayerMask mask,
                                 QueryFilter filter = {});
    static std::vector<RaycastHit> circlecastAll(Vec2 center, float radius, Vec2 direction, float distance,
                                                 LayerMask mask, QueryFilter filter = {});
    static RaycastHit overlapPoint(Vec2 point, LayerMask mask, QueryFilter filter = {});
    static std::vector<RaycastHit> overlapPointAll(Vec2 point, LayerMask mask, QueryFilter filter = {});
    static RaycastHit overlapBox(Vec2 center, Vec2 size, float angle, LayerMask mask, QueryFilter filter = {});
    static std::vector<RaycastHit> overlapBoxAll(Vec2 center, Vec2 size, float angle, LayerMask mask,
                                                 QueryFilter filter = {});
    static RaycastHit overlapCircle(Vec2 center, float radius, LayerMask mask, QueryFilter filter = {});
    static std::vector<RaycastHit> overlapCircleAll(Vec2 center, float radius, LayerMask mask,
                                                    QueryFilter filter = {});

    static Vec2 gravity();
    static void setGravity(Vec2 gravity);
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);
};

} // namespace eng
