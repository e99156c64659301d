#pragma once
// The physics service: a Box2D world, the layer collision matrix, trigger contacts and the queries.
// Create one per engine (it registers itself as an engine system); Physics.h is the facade game
// code uses. Each fixed step: the rigid-body step, pose write-back of moving bodies, collision-enter
// dispatch, then the trigger pass (enter / stay / exit to both sides).
#include "platform/math/Vec2.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/physics/QueryFilter.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/LayerMask.h"

#include <memory>
#include <vector>

class b2World;

namespace eng {

class Engine;
class Collider;

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine, Vec2 gravity = {0, -9.81f});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, nullptr when none was made.
    static PhysicsWorld* current();

    Vec2 gravity() const;
    void setGravity(Vec2 gravity);

    // Layer collision matrix (symmetric; everything collides by default). It decides solid contacts
    // of dynamic bodies and which trigger contacts count; queries use their own masks.
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);
    void ignoreLayerCollision(int a, int b, bool ignore = true) { setLayersCollide(a, b, !ignore); }
    LayerMask collisionMask(int layer) const;

    // ---- queries (see docs/physics.md for the exact rules) ----
    RaycastHit raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask, QueryFilter filter = {}) const;
    // Every collider along the ray once (its nearest hit), sorted by distance. Returns the count.
    int raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask, std::vector<RaycastHit>& out,
                   QueryFilter filter = {}) const;
    RaycastHit linecast(Vec2 from, Vec2 to, LayerMask mask, QueryFilter filter = {}) const;
    int linecastAll(Vec2 from, Vec2 to, LayerMask mask, std::vector<RaycastHit>& out, QueryFilter filter = {}) const;
    // A box (angle in degrees) swept along direction; zero distance is an overlap test.
    RaycastHit boxcast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance, LayerMask mask,
                       QueryFilter filter = {}) const;
    int boxcastAll(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance, LayerMask mask,
                   std::vector<RaycastHit>& out, QueryFilter filter = {}) const;
    RaycastHit circlecast(Vec2 center, float radius, Vec2 direction, float distance, LayerMask mask,
                          QueryFilter filter = {}) const;
    int circlecastAll(Vec2 center, float radius, Vec2 direction, float distance, LayerMask mask,
                      std::vector<RaycastHit>& out, QueryFilter filter = {}) const;
    RaycastHit overlapPoint(Vec2 point, LayerMask mask, QueryFilter filter = {}) const;
    int overlapPointAll(Vec2 point, LayerMask mask, std::vector<RaycastHit>& out, QueryFilter filter = {}) const;
    RaycastHit overlapBox(Vec2 center, Vec2 size, float angle, LayerMask mask, QueryFilter filter = {}) const;
    int overlapBoxAll(Vec2 center, Vec2 size, float angle, LayerMask mask, std::vector<RaycastHit>& out,
                      QueryFilter filter = {}) const;
    RaycastHit overlapCircle(Vec2 center, float radius, LayerMask mask, QueryFilter filter = {}) const;
    int overlapCircleAll(Vec2 center, float radius, LayerMask mask, std::vector<RaycastHit>& out,
                         QueryFilter filter = {}) const;

    // Every collider in the world, in the order they joined it.
    std::vector<Collider*> colliders() const;
    int triggerContactCount() const;
    PhysicsDebugDraw& debugDraw() { return debug_; }
    const PhysicsDebugDraw& debugDraw() const { return debug_; }
    // The Box2D world itself, for joints and measurements. Do not create bodies in it directly.
    b2World& box2d();

    // Runs the trigger detection alone (the step runs it too); exposed for benchmarks.
    void runTriggerPass();

    // EngineSystem
    void fixedStep(float dt) override;
    void endFrame() override;
    void objectDestroyed(SceneObject& object) override;
    void sceneUnloading() override;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    Engine* engine_;
    std::unique_ptr<Impl> impl_;
    mutable PhysicsDebugDraw debug_;
};

} // namespace eng
