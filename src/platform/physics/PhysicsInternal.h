#pragma once
// Inside the physics service: the per-collider Box2D state, the world's private data and the exact
// shape tests the queries and the trigger pass share. Not for game code.
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/QueryGrid.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_broad_phase.h>
#include <box2d/b2_contact_manager.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng::detail {

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

// A transform's local-to-world map as origin plus axes (scale, mirroring and rotation included).
struct LocalToWorld {
    Vec2 origin, ex, ey;
    explicit LocalToWorld(const Transform& t) {
        Vec3 o = t.transformPoint({0, 0, 0});
        Vec3 x = t.transformPoint({1, 0, 0});
        Vec3 y = t.transformPoint({0, 1, 0});
        origin = {o.x, o.y};
        ex = Vec2{x.x, x.y} - origin;
        ey = Vec2{y.x, y.y} - origin;
    }
    Vec2 operator()(Vec2 p) const { return origin + ex * p.x + ey * p.y; }
    bool mirrored() const { return ex.x * ey.y - ex.y * ey.x < 0; }
    float maxScale() const { return std::max(ex.length(), ey.length()); }
};

// A closed chain path, kept in body-local space for the inside test, cut into horizontal bands so
// the crossing count only looks at edges near the point.
struct LoopData {
    std::vector<b2Vec2> points; // body-local
    float minY = 0, bandHeight = 1;
    std::vector<std::vector<uint32_t>> bands; // edge indices per band
    int treeProxy = -1;
    ColliderBinding* owner = nullptr;
    b2AABB worldBox{}; // tight, for a cheap reject before the winding count
    void build();
    // Winding number of a body-local point (counter-clockwise loops count +1 inside).
    int winding(b2Vec2 p) const;
};

struct TriggerProxy {
    int treeProxy = -1;
    b2Fixture* fixture = nullptr;
    int child = 0;
    ColliderBinding* owner = nullptr;
};

// One shape child in the queries' broad phase. The owner and the flags sit here so the queries'
// filtering needs no walk through the fixture's user data.
struct QueryProxy {
    int treeProxy = -1; // in the large tree, or -1
    b2Fixture* fixture = nullptr;
    int child = 0;
    ColliderBinding* owner = nullptr;
    bool hasArea = false; // polygon or circle: points can be inside it
    bool isTrigger = false;
    bool large = false;   // lives in the large tree rather than the grid (decided when first placed)
    bool placed = false;  // in the grid or the large tree
    bool inGrid = false;
    b2AABB gridBox{};     // where the grid holds it
};

// The queries' own broad phase: a grid for shapes of ordinary size, moving or not, and a tree for
// the few long ones (a level's ground edges span the whole level: in the grid they would fill a
// row of cells each, and a tree over everything would make every node as wide as the level).
// A shape whose box is longer than this on either axis when first placed goes to the tree.
constexpr float kLargeShapeExtent = 32.0f;

struct ColliderBinding {
    Collider* collider = nullptr;
    SceneObject* sceneObject = nullptr; // the collider's object, cached for the query filters
    uint32_t id = 0;
    b2Body* body = nullptr;
    bool ownsBody = false;
    Rigidbody* rigidbody = nullptr;
    std::vector<b2Fixture*> fixtures;
    std::vector<TriggerProxy> triggerProxies;
    std::vector<QueryProxy> queryProxies;
    // Attached to a rigid body, or a static collider that has moved (its large shapes keep the
    // tree's margin for motion).
    bool moving = false;
    b2Transform syncedPose{b2Vec2(0, 0), b2Rot(0)}; // the body pose the query proxies were last placed for
    std::vector<std::unique_ptr<LoopData>> loops;
    int layer = 0;
    Vec2 builtScale{1, 1}; // the object's lossy scale the fixtures were made for
    bool isTrigger = false;

    SceneObject& object() const { return *sceneObject; }
    bool bodyEnabled() const { return body && body->IsEnabled(); }
    // Inside any of the loops (sum of windings, so holes are outside).
    bool loopsContain(b2Vec2 worldPoint) const;

    // Private state of the components, reached through here.
    static ColliderBinding*& of(Collider& c) { return c.binding_; }
    static ColliderBinding* of(const Collider& c) { return c.binding_; }
    static b2Body*& bodyOf(Rigidbody& rb) { return rb.body_; }
    static std::vector<ColliderBinding*>& attachedTo(Rigidbody& rb) { return rb.attached_; }
    static bool& writingBack(Rigidbody& rb) { return rb.writingBack_; }
    static void applyMass(Rigidbody& rb) { rb.applyMass(); }
    static void applyAll(Rigidbody& rb) { rb.applyAll(); }
};

struct ContactPair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    uint64_t key = 0;
    uint64_t stamp = 0; // last trigger pass that saw the overlap
};

struct CollisionRecord {
    Collider* a = nullptr;
    Collider* b = nullptr;
    Vec2 point, normal; // normal from a to b
    Vec2 relativeVelocity; // b minus a
};

// A zero-skin distance proxy: Box2D pads polygons and edges with b2_polygonRadius, which the exact
// queries must not see. Circles keep their radius.
inline void exactProxy(b2DistanceProxy& proxy, const b2Shape* shape, int child) {
    proxy.Set(shape, child);
    if (shape->GetType() != b2Shape::e_circle) proxy.m_radius = 0;
}

// Distance between two proxies (0 when they overlap), with witness points.
inline float proxyDistance(const b2DistanceProxy& a, const b2Transform& xa, const b2DistanceProxy& b,
                           const b2Transform& xb, b2Vec2* pointA = nullptr, b2Vec2* pointB = nullptr) {
    b2DistanceInput in;
    in.proxyA = a;
    in.proxyB = b;
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = true;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    if (pointA) *pointA = out.pointA;
    if (pointB) *pointB = out.pointB;
    return out.distance;
}

constexpr float kOverlapEpsilon = 1e-5f;
// Longest cast handed to Box2D; "unlimited" casts are clipped to it (float precision of the hit
// fraction stays well under the controllers' skin width).
constexpr float kMaxCastDistance = 2000.0f;

} // namespace eng::detail

namespace eng {

struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter {
    explicit Impl(PhysicsWorld& owner, Vec2 gravity);
    ~Impl() override;

    PhysicsWorld& owner;
    b2World world;
    std::array<uint32_t, 32> matrix{};
    uint32_t nextId = 1;
    uint64_t stamp = 0;
    bool tearingDown = false;
    std::vector<detail::ColliderBinding*> bindings; // in joining order
    std::vector<Rigidbody*> bodies;
    b2DynamicTree triggerTree;
    b2DynamicTree loopTree;
    int loopCount = 0;
    detail::QueryGrid grid;
    b2DynamicTree largeTree;
    void destroyQueryProxies(detail::ColliderBinding& b);
    void placeQueryProxy(detail::ColliderBinding& b, detail::QueryProxy& p, const b2AABB& box);
    void syncMovedBodies();
    std::vector<detail::ContactPair> pairs;
    std::unordered_map<uint64_t, size_t> pairIndex;
    std::vector<detail::CollisionRecord> collisions;

    // collider lifecycle
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void rebuild(detail::ColliderBinding& b);
    void colliderMoved(detail::ColliderBinding& b);
    void reattach(detail::ColliderBinding& b);
    void destroyFixtures(detail::ColliderBinding& b);
    void buildFixtures(detail::ColliderBinding& b);
    void refreshTrees(detail::ColliderBinding& b);
    void refilterAll();

    // bodies
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyMoved(Rigidbody& rb);
    static Rigidbody* findRigidbody(const Collider& c);

    // contacts
    void BeginContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void triggerPass();
    void exitAll(Collider& c, Rigidbody* body);
    void notifyPair(int kind, Collider& a, Rigidbody* ra, Collider& b, Rigidbody* rb); // 0 enter, 1 stay, 2 exit
    bool exactOverlap(const detail::ColliderBinding& a, b2Fixture* fa, int ca, const detail::ColliderBinding& b,
                      b2Fixture* fb, int cb) const;
    void considerPair(detail::ColliderBinding& a, b2Fixture* fa, int ca, detail::ColliderBinding& b, b2Fixture* fb,
                      int cb, std::vector<uint64_t>& entered);

    static detail::ColliderBinding* bindingOf(const b2Fixture* f) {
        // GetUserData has no const overload in this Box2D version.
        Collider* c = reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
        return c ? detail::ColliderBinding::of(*c) : nullptr;
    }
};

} // namespace eng
