/*
 * Mirrors the engine's Rigidbody and Collider components into a Box2D world, steps it, and reports
 * collisions and trigger overlaps back to scene objects. Each collider has one ColliderBinding
 * that ties it to a body, either its nearest Rigidbody's or a static one of its own, and to its
 * fixtures and tree proxies. Structural changes go through reattach or rebuild, which drop the
 * fixtures and build them again; plain movement goes through refreshTrees. A fixed step refilters
 * changed layers, runs Box2D, writes poses back, sends collision messages and ends with the
 * trigger pass. Trigger pairs live in a list with an index by key, and both are brought up to date
 * before callbacks run.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Engine.h"

#include <algorithm>

namespace eng {

using detail::ColliderBinding;

namespace {
// The newest world takes this slot, and a world clears it on destruction only if it still holds
// the slot.
PhysicsWorld* g_world = nullptr;

// Checks that an engine exists before asking for the current one.
bool engineTearingDown() { return Engine::exists() && Engine::current().tearingDown(); }

// Flattens a 3D transform to Box2D's pose: z is dropped and the angle goes from degrees to
// radians, so 90 becomes about 1.571.
b2Transform poseOf(const Transform& t) {
    Vec3 p = t.position();
    return b2Transform(b2Vec2(p.x, p.y), b2Rot(t.rotation() * Mathf::Deg2Rad));
}

// Gives the same key whichever collider comes first: ids 3 and 7 give (7 << 32) | 3 in both
// orders. Keys stay distinct as long as ids fit in 32 bits.
uint64_t pairKey(const ColliderBinding& a, const ColliderBinding& b) {
    uint64_t lo = std::min(a.id, b.id), hi = std::max(a.id, b.id);
    return (hi << 32) | lo;
}

// Removes points closer than Box2D's weld distance to their predecessor (and, for loops, the
// closing duplicate) so chain and polygon construction never meets a degenerate edge.
std::vector<b2Vec2> cleaned(const std::vector<b2Vec2>& in, bool loop) {
    std::vector<b2Vec2> out;
    // One percent above the slop, so a point that passes here also clears Box2D's own minimum
    // spacing for chains despite rounding.
    const float minSq = (1.01f * b2_linearSlop) * (1.01f * b2_linearSlop);
    for (const b2Vec2& p : in)
        if (out.empty() || b2DistanceSquared(out.back(), p) > minSq) out.push_back(p);
    // Points go from the back so the first vertex stays put. The result can shrink to a single
    // point, so callers check the size.
    if (loop)
        while (out.size() > 1 && b2DistanceSquared(out.front(), out.back()) <= minSq) out.pop_back();
    return out;
}

// Shoelace formula, positive for counter-clockwise order. The unit square (0,0), (1,0), (1,1),
// (0,1) has cross products 0, 1, 1, 0, which gives an area of 1.
float signedArea(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += b2Cross(p[i], p[(i + 1) % n]);
    return 0.5f * a;
}

// The test is strict: a straight corner has a cross product of 0 and makes the polygon count as
// not convex. That is why convexPieces drops collinear vertices before calling this.
bool convex(const std::vector<b2Vec2>& p) { // counter-clockwise input
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        b2Vec2 e1 = p[(i + 1) % n] - p[i], e2 = p[(i + 2) % n] - p[(i + 1) % n];
        if (b2Cross(e1, e2) <= 0) return false;
    }
    return true;
}

// Rejects pieces that b2PolygonShape::Set would not take or would collapse: a wrong vertex count,
// a side shorter than the slop, or almost no area.
bool usablePiece(const std::vector<b2Vec2>& p) {
    if (p.size() < 3 || p.size() > size_t(b2_maxPolygonVertices)) return false;
    for (size_t i = 0; i < p.size(); ++i)
        if (b2Distance(p[i], p[(i + 1) % p.size()]) < b2_linearSlop) return false;
    return std::fabs(signedArea(p)) > b2_linearSlop * b2_linearSlop;
}

// Expects a, b, c counter-clockwise. Points on a side count as inside, so a vertex that merely
// touches a candidate ear blocks it.
bool pointInTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return b2Cross(b - a, p - a) >= 0 && b2Cross(c - b, p - b) >= 0 && b2Cross(a - c, p - c) >= 0;
}

// Convex pieces Box2D accepts: the polygon itself when it is convex and small enough, else the
// triangles of an ear-clipping triangulation.
std::vector<std::vector<b2Vec2>> convexPieces(std::vector<b2Vec2> p) {
    p = cleaned(p, true);
    std::vector<std::vector<b2Vec2>> out;
    if (p.size() < 3) return out;
    // The convexity test, the reflex test and pointInTriangle all read a positive cross product as
    // a left turn, so the order must be counter-clockwise from here on.
    if (signedArea(p) < 0) std::reverse(p.begin(), p.end());
    // Drop collinear vertices: they make zero-area ears.
    for (size_t i = 0; p.size() > 3 && i < p.size();) {
        size_t n = p.size();
        b2Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        // The cross product is the two side lengths times the sine of the turn, so the first term
        // scales with the sides and the second covers tiny ones. After an erase i stays, because
        // the next vertex has slid into its place.
        if (std::fabs(b2Cross(b - a, c - b)) < 1e-7f * (b - a).Length() * (c - b).Length() + 1e-9f)
            p.erase(p.begin() + long(i));
        else ++i;
    }
    // A convex outline with too many vertices falls through to triangulation: with a limit of 8, a
    // convex 12-gon is cut into up to 10 triangles.
    if (p.size() <= size_t(b2_maxPolygonVertices) && convex(p)) {
        if (usablePiece(p)) out.push_back(p);
        return out;
    }
    std::vector<b2Vec2> rest = p;
    // Each pass removes one vertex or leaves the loop, so n vertices need at most n - 3 passes.
    // The guard is a generous upper bound: 6 vertices need 3 passes and get 44.
    int guard = int(rest.size() * rest.size()) + 8;
    while (rest.size() > 3 && guard-- > 0) {
        size_t n = rest.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            b2Vec2 a = rest[(i + n - 1) % n], b = rest[i], c = rest[(i + 1) % n];
            if (b2Cross(b - a, c - b) <= 0) continue; // reflex
            bool empty = true;
            // An ear may be cut only if no other vertex lies in it; otherwise the triangle would
            // cover ground outside the polygon.
            for (size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                if (pointInTriangle(rest[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            std::vector<b2Vec2> tri{a, b, c};
            // A sliver that Box2D would refuse is left out, but its vertex is still removed below
            // so that clipping can go on.
            if (usablePiece(tri)) out.push_back(tri);
            rest.erase(rest.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break; // self-intersecting input: keep what was found
    }
    // The loop stops at three vertices, which form the last triangle. After an early break more
    // than three remain, and they are dropped.
    if (rest.size() == 3 && usablePiece(rest)) out.push_back(rest);
    return out;
}
} // namespace

// ------------------------------------------------------------------ loops

void detail::LoopData::build() {
    // Sorts the edges into horizontal bands so that winding looks only at edges near the point's
    // height. There must be at least one point. With 8 points spanning y 0 to 2 there are 4 bands
    // of height 0.5, and an edge from y 0.6 to 1.2 is listed in bands 1 and 2.
    float lo = points[0].y, hi = points[0].y;
    for (auto& p : points) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    size_t count = std::clamp<size_t>(points.size() / 2, 1, 512);
    minY = lo;
    // The lower limit keeps a flat loop, where hi equals lo, from causing a division by zero.
    bandHeight = std::max((hi - lo) / float(count), 1e-4f);
    bands.assign(count, {});
    for (uint32_t i = 0; i < points.size(); ++i) {
        b2Vec2 a = points[i], b = points[(i + 1) % points.size()];
        // A vertex at the very top computes an index equal to count, one past the end, so it is
        // clamped into the last band.
        int from = std::clamp(int((std::min(a.y, b.y) - minY) / bandHeight), 0, int(count) - 1);
        int to = std::clamp(int((std::max(a.y, b.y) - minY) / bandHeight), 0, int(count) - 1);
        for (int k = from; k <= to; ++k) bands[size_t(k)].push_back(i);
    }
}

// Counts the edges that cross the point's height to its right, +1 going up and -1 going down. A
// point inside a simple counter-clockwise loop gets 1, inside a clockwise one -1, and outside 0.
int detail::LoopData::winding(b2Vec2 p) const {
    int band = int((p.y - minY) / bandHeight);
    // A point just below minY truncates to band 0 rather than a negative index, but no edge there
    // spans its height, so the result is still 0.
    if (band < 0 || band >= int(bands.size())) return 0;
    int w = 0;
    size_t n = points.size();
    for (uint32_t i : bands[size_t(band)]) {
        b2Vec2 a = points[i], b = points[(i + 1) % n];
        // One end is compared with <= and the other with a strict test, so a vertex shared by two
        // edges at exactly the point's height is not counted twice.
        if (a.y <= p.y) {
            if (b.y > p.y && b2Cross(b - a, p - a) > 0) ++w;
        } else if (b.y <= p.y && b2Cross(b - a, p - a) < 0) {
            --w;
        }
    }
    return w;
}

// Loops are stored in the body's frame, so the point is moved there first. Windings are summed
// over the loops: inside a hole wound opposite to its outline, 1 and -1 cancel and the point is
// outside.
bool ColliderBinding::loopsContain(b2Vec2 worldPoint) const {
    if (loops.empty() || !body) return false;
    b2Vec2 local = b2MulT(body->GetTransform(), worldPoint);
    int w = 0;
    for (auto& l : loops) w += l->winding(local);
    return w != 0;
}

// ------------------------------------------------------------------ world

PhysicsWorld::Impl::Impl(PhysicsWorld& o, Vec2 gravity) : owner(o), world(detail::toB2(gravity)) {
    // All bits set: every layer collides with every layer until setLayersCollide clears a pair.
    matrix.fill(0xFFFFFFFFu);
    world.SetContactListener(this);
    world.SetContactFilter(this);
}

// This body runs before the members are destroyed, so the world has let go of both callbacks by
// the time it goes away.
PhysicsWorld::Impl::~Impl() {
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
}

PhysicsWorld::PhysicsWorld(Engine& engine, Vec2 gravity)
    : engine_(&engine), impl_(std::make_unique<Impl>(*this, gravity)) {
    if (g_world) Log::error("a second physics world was created; the new one becomes current");
    g_world = this;
    engine.addSystem(this);
    // Objects that came to life before the world join it now, bodies first.
    for (Rigidbody* rb : engine.findObjectsOfType<Rigidbody>()) impl_->addBody(*rb);
    // findRigidbody accepts only a Rigidbody that already has its b2Body. With the bodies in
    // place, each collider attaches to the right one at once instead of first getting a static
    // body.
    for (Collider* c : engine.findObjectsOfType<Collider>())
        if (!ColliderBinding::of(*c)) impl_->addCollider(*c);
}

// Takes the bindings apart directly instead of through removeCollider, so no exit messages are
// sent. The components' back pointers must be cleared here because they outlive this world; the
// Box2D bodies and fixtures go with impl_.
PhysicsWorld::~PhysicsWorld() {
    engine_->removeSystem(this);
    for (ColliderBinding* b : impl_->bindings) {
        b->collider->gameObject().removeTransformListener(b->collider);
        ColliderBinding::of(*b->collider) = nullptr;
        delete b;
    }
    impl_->bindings.clear();
    for (Rigidbody* rb : impl_->bodies) {
        rb->gameObject().removeTransformListener(rb);
        ColliderBinding::bodyOf(*rb) = nullptr;
        ColliderBinding::attachedTo(*rb).clear();
    }
    impl_->bodies.clear();
    if (g_world == this) g_world = nullptr;
}

PhysicsWorld* PhysicsWorld::current() { return g_world; }

Vec2 PhysicsWorld::gravity() const { return detail::fromB2(impl_->world.GetGravity()); }
void PhysicsWorld::setGravity(Vec2 g) { impl_->world.SetGravity(detail::toB2(g)); }
b2World& PhysicsWorld::box2d() { return impl_->world; }

// Layers outside 0..31 collide with nothing, which also keeps the shift and the array index in
// range.
bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (impl_->matrix[size_t(a)] >> b) & 1u;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::error("physics: layer collision {} / {} is outside 0..31", a, b);
        return;
    }
    // The matrix is kept symmetric, since readers look up only one direction. Turning off layers 3
    // and 5 clears bit 5 of row 3 and bit 3 of row 5.
    auto set = [&](int x, int y) {
        if (collide) impl_->matrix[size_t(x)] |= 1u << y;
        else impl_->matrix[size_t(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Box2D keeps contacts it has already accepted until a fixture is refiltered, so without this,
    // touching shapes would go on using the old matrix.
    impl_->refilterAll();
}

LayerMask PhysicsWorld::collisionMask(int layer) const {
    if (layer < 0 || layer >= 32) return LayerMask();
    return LayerMask(impl_->matrix[size_t(layer)]);
}

std::vector<Collider*> PhysicsWorld::colliders() const {
    std::vector<Collider*> out;
    for (auto* b : impl_->bindings) out.push_back(b->collider);
    return out;
}

// Counts pairs of colliders, not of fixtures: two colliders that overlap through several shapes
// are one pair.
int PhysicsWorld::triggerContactCount() const { return int(impl_->pairs.size()); }

// The matrix has 32 layers and Box2D's filter bits only 16, so solid contacts are decided by the
// contact filter; the fixtures keep Box2D's permissive default bits.
bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    ColliderBinding* a = bindingOf(fa);
    ColliderBinding* b = bindingOf(fb);
    // Fixtures with no binding are not subject to layers and collide freely.
    if (!a || !b) return true;
    return (matrix[size_t(a->layer)] >> b->layer) & 1u;
}

void PhysicsWorld::Impl::refilterAll() {
    for (auto* b : bindings)
        for (b2Fixture* f : b->fixtures) f->Refilter();
}

// ------------------------------------------------------------------ colliders

Rigidbody* PhysicsWorld::Impl::findRigidbody(const Collider& c) {
    // Starts at the collider's own object and walks up, so the nearest Rigidbody wins. One without
    // a b2Body is passed over, which removeBody depends on when it hands colliders on.
    for (const SceneObject* o = &c.gameObject(); o; o = o->parentObject())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && ColliderBinding::bodyOf(*rb)) return rb;
    return nullptr;
}

// Does nothing for a collider that already has a binding. The binding is stored on the collider
// and listed before reattach picks a body and builds the fixtures.
void PhysicsWorld::Impl::addCollider(Collider& c) {
    if (ColliderBinding::of(c)) return;
    auto* b = new ColliderBinding;
    b->collider = &c;
    b->sceneObject = &c.gameObject();
    b->id = nextId++;
    ColliderBinding::of(c) = b;
    bindings.push_back(b);
    c.gameObject().addTransformListener(&c);
    reattach(*b);
}

// Fixtures go first, while their body still exists. Messages go last, when the binding is gone, so
// a callback that removes the same collider again returns early.
void PhysicsWorld::Impl::removeCollider(Collider& c) {
    ColliderBinding* b = ColliderBinding::of(c);
    if (!b) return;
    destroyFixtures(*b);
    if (b->rigidbody) std::erase(ColliderBinding::attachedTo(*b->rigidbody), b);
    // Only the collider's own static body is destroyed here; a Rigidbody's body is shared with its
    // other colliders.
    if (b->ownsBody && b->body) world.DestroyBody(b->body);
    b->body = nullptr;
    c.gameObject().removeTransformListener(&c);
    std::erase(bindings, b);
    // Kept for exitAll, which can no longer look up this collider's body once the binding is
    // deleted.
    Rigidbody* rb = b->rigidbody;
    ColliderBinding::of(c) = nullptr;
    delete b;
    exitAll(c, rb);
}

// Chooses the body again and rebuilds on it. A collider that gains a Rigidbody gives up its static
// body, one that has none gets a static body, and one that already owns a static body keeps it.
void PhysicsWorld::Impl::reattach(ColliderBinding& b) {
    destroyFixtures(b);
    if (b.rigidbody) std::erase(ColliderBinding::attachedTo(*b.rigidbody), &b);
    b.rigidbody = findRigidbody(*b.collider);
    if (b.rigidbody) {
        if (b.ownsBody && b.body) world.DestroyBody(b.body);
        b.ownsBody = false;
        b.body = ColliderBinding::bodyOf(*b.rigidbody);
        ColliderBinding::attachedTo(*b.rigidbody).push_back(&b);
    } else if (!b.ownsBody || !b.body) {
        b2BodyDef def;
        def.type = b2_staticBody;
        b2Transform xf = poseOf(b.collider->transform());
        def.position = xf.p;
        def.angle = xf.q.GetAngle();
        b.body = world.CreateBody(&def);
        b.ownsBody = true;
    }
    buildFixtures(b);
}

// Tree proxies hold pointers into the binding's vectors, and those entries refer to fixtures. So
// the trees are emptied first, then the vectors, then the fixtures.
void PhysicsWorld::Impl::destroyFixtures(ColliderBinding& b) {
    for (auto& p : b.triggerProxies)
        if (p.treeProxy >= 0) triggerTree.DestroyProxy(p.treeProxy);
    b.triggerProxies.clear();
    for (auto& l : b.loops)
        if (l->treeProxy >= 0) loopTree.DestroyProxy(l->treeProxy), --loopCount;
    b.loops.clear();
    destroyQueryProxies(b);
    b.queryProxies.clear();
    if (b.body)
        for (b2Fixture* f : b.fixtures) b.body->DestroyFixture(f);
    b.fixtures.clear();
    // The body has lost these fixtures, so its mass is worked out again.
    if (b.rigidbody) ColliderBinding::applyMass(*b.rigidbody);
}

// Takes the shapes out of the grid and the tree but keeps the entries. With placed reset, the next
// refreshTrees puts them back and decides their size class again.
void PhysicsWorld::Impl::destroyQueryProxies(ColliderBinding& b) {
    for (auto& p : b.queryProxies) {
        if (p.treeProxy >= 0) largeTree.DestroyProxy(p.treeProxy);
        p.treeProxy = -1;
        grid.remove(p);
        p.placed = false;
    }
}

void PhysicsWorld::Impl::placeQueryProxy(ColliderBinding& b, detail::QueryProxy& p, const b2AABB& box) {
    if (!p.placed) {
        b2Vec2 extent = box.upperBound - box.lowerBound;
        // Grid or tree is decided once, from the first box, and kept until the proxy is removed. A
        // long shape that turns therefore does not switch structures as its box changes.
        p.large = std::max(extent.x, extent.y) > detail::kLargeShapeExtent;
        p.placed = true;
    }
    if (!p.large) {
        grid.move(p, b.sceneObject, box);
    } else if (p.treeProxy >= 0) {
        largeTree.MoveProxy(p.treeProxy, box, b2Vec2_zero);
    } else if (b.moving) {
        p.treeProxy = largeTree.CreateProxy(box, &p);
    } else {
        // A static shape never moves: take back the margin the tree adds for moving ones (it lets
        // every ray cast from just above a floor reach the floor's shape test), keeping a hair for
        // rounding.
        float keep = detail::QueryGrid::roundingPad(box);
        // CreateProxy grows the box by the extension on each side. With an extension of 0.1 and
        // keep at 0.001, it shrinks by 0.099 and ends 0.001 larger than the shape. A flat edge's
        // box turns inside out here and is put right by that growth.
        b2Vec2 shrink(b2_aabbExtension - keep, b2_aabbExtension - keep);
        p.treeProxy = largeTree.CreateProxy({box.lowerBound + shrink, box.upperBound - shrink}, &p);
    }
}

// Expects the old fixtures to be gone, as both callers ensure. Layer, trigger flag, material and
// shapes are all read afresh from the collider, so a rebuild picks up any change to them.
void PhysicsWorld::Impl::buildFixtures(ColliderBinding& b) {
    Collider& c = *b.collider;
    SceneObject& o = c.gameObject();
    b.layer = o.layer();
    b.isTrigger = c.isTrigger();
    Vec3 s = o.transform().lossyScale();
    // The scale is baked into the shapes, so colliderMoved compares against this to know when
    // moving the body is not enough.
    b.builtScale = {s.x, s.y};
    // The body's frame: the collider's own object for a static body, else the body's object.
    b2Transform frame = poseOf(b.rigidbody ? b.rigidbody->transform() : c.transform());
    if (b.ownsBody) b.body->SetTransform(frame.p, frame.q.GetAngle());
    // Shapes arrive in world space but fixtures are stored relative to the body. For a body at
    // (10, 0) turned by 90 degrees, the world point (10, 2) becomes (2, 0).
    auto local = [&](Vec2 p) { return b2MulT(frame, detail::toB2(p)); };

    b2FixtureDef def;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    def.isSensor = b.isTrigger;
    def.friction = c.friction();
    def.restitution = c.bounciness();
    def.density = std::max(c.density(), 0.0f);
    auto add = [&](const b2Shape& shape) {
        // CreateFixture clones the shape, so passing a local one is fine.
        def.shape = &shape;
        b.fixtures.push_back(b.body->CreateFixture(&def));
    };

    std::vector<ColliderShape> shapes;
    c.worldShapes(shapes);
    for (const ColliderShape& sh : shapes) {
        std::vector<b2Vec2> pts;
        pts.reserve(sh.points.size());
        for (Vec2 p : sh.points) pts.push_back(local(p));
        switch (sh.kind) {
        case ColliderShape::Kind::Circle: {
            // Written as a negation so that a NaN radius is refused as well.
            if (!(sh.radius > 0)) break;
            b2CircleShape circle;
            circle.m_p = local(sh.center);
            circle.m_radius = sh.radius;
            add(circle);
            break;
        }
        case ColliderShape::Kind::Polygon:
            for (auto& piece : convexPieces(pts)) {
                b2PolygonShape poly;
                poly.Set(piece.data(), int32(piece.size()));
                add(poly);
            }
            break;
        case ColliderShape::Kind::Edges:
            // Each stretch between neighbouring points is a separate two-sided edge, so n points
            // give up to n - 1 fixtures. Stretches too short for Box2D are skipped.
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                if (b2DistanceSquared(pts[i], pts[i + 1]) <= b2_linearSlop * b2_linearSlop) continue;
                b2EdgeShape edge;
                edge.SetTwoSided(pts[i], pts[i + 1]);
                add(edge);
            }
            break;
        case ColliderShape::Kind::Chain: {
            std::vector<b2Vec2> p = cleaned(pts, sh.loop);
            if (sh.loop && p.size() >= 3) {
                b2ChainShape chain;
                chain.CreateLoop(p.data(), int32(p.size()));
                add(chain);
                // A Box2D chain has no interior, so the outline is kept separately for
                // loopsContain. The points can be moved out now because the chain has made its own
                // copy.
                auto loop = std::make_unique<detail::LoopData>();
                loop->points = std::move(p);
                loop->owner = &b;
                loop->build();
                b.loops.push_back(std::move(loop));
            } else if (!sh.loop && p.size() >= 2) {
                b2ChainShape chain;
                // Ghost vertices continue each end in a straight line: a chain starting (0,0),
                // (1,0) gets (-1,0) before it.
                b2Vec2 prev = p[0] + (p[0] - p[1]);
                b2Vec2 next = p.back() + (p.back() - p[p.size() - 2]);
                chain.CreateChain(p.data(), int32(p.size()), prev, next);
                add(chain);
            }
            break;
        }
        }
    }
    // Must be set before refreshTrees, so that long shapes on a Rigidbody keep the tree's margin
    // for movement.
    if (b.rigidbody) b.moving = true;
    // A chain has one child per segment, so there can be far more proxies than fixtures.
    size_t children = 0;
    for (b2Fixture* f : b.fixtures) children += size_t(f->GetShape()->GetChildCount());
    // The grid and the tree point into it: it never reallocates once filled.
    b.queryProxies.reserve(children);
    for (b2Fixture* f : b.fixtures) {
        // Edges and chains are only lines; polygons and circles can contain a point.
        bool area = f->GetType() == b2Shape::e_polygon || f->GetType() == b2Shape::e_circle;
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            detail::QueryProxy p;
            p.fixture = f;
            p.child = i;
            p.owner = &b;
            p.hasArea = area;
            p.isTrigger = b.isTrigger;
            b.queryProxies.push_back(p);
        }
    }
    // -1 means not in the tree yet. The tree will point at these entries, so the list has to be
    // complete before refreshTrees below inserts them.
    if (b.isTrigger)
        for (b2Fixture* f : b.fixtures)
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) b.triggerProxies.push_back({-1, f, i, &b});
    if (b.rigidbody) ColliderBinding::applyMass(*b.rigidbody);
    refreshTrees(b);
}

// Brings the query, trigger and loop structures in line with the body's current pose, creating
// proxies that are missing and moving the others.
void PhysicsWorld::Impl::refreshTrees(ColliderBinding& b) {
    const b2Transform& xf = b.body->GetTransform();
    // Box2D takes a disabled body's shapes out of its broad phase; the query trees follow.
    if (b.body->IsEnabled()) {
        for (auto& p : b.queryProxies) {
            b2AABB box;
            p.fixture->GetShape()->ComputeAABB(&box, xf, p.child);
            placeQueryProxy(b, p, box);
        }
    } else {
        destroyQueryProxies(b);
    }
    // Remembered so that syncMovedBodies can skip colliders whose body has not moved since.
    b.syncedPose = xf;
    // Trigger proxies stay in their tree even while the body is disabled; considerPair checks for
    // that before it pairs anything.
    for (auto& p : b.triggerProxies) {
        b2AABB box;
        p.fixture->GetShape()->ComputeAABB(&box, xf, p.child);
        if (p.treeProxy < 0) p.treeProxy = triggerTree.CreateProxy(box, &p);
        else triggerTree.MoveProxy(p.treeProxy, box, b2Vec2_zero);
    }
    for (auto& l : b.loops) {
        b2AABB box;
        // points[0] exists because buildFixtures stores only loops with at least three points.
        box.lowerBound = box.upperBound = b2Mul(xf, l->points[0]);
        for (auto& p : l->points) {
            b2Vec2 w = b2Mul(xf, p);
            box.lowerBound = b2Min(box.lowerBound, w);
            box.upperBound = b2Max(box.upperBound, w);
        }
        // The exact box is kept here as well, because the tree's copy is enlarged by its margin.
        l->worldBox = box;
        if (l->treeProxy < 0) l->treeProxy = loopTree.CreateProxy(box, l.get()), ++loopCount;
        else loopTree.MoveProxy(l->treeProxy, box, b2Vec2_zero);
    }
}

// Replaces the fixtures but keeps the body and the attachment, unlike reattach.
void PhysicsWorld::Impl::rebuild(ColliderBinding& b) {
    destroyFixtures(b);
    buildFixtures(b);
}

void PhysicsWorld::Impl::colliderMoved(ColliderBinding& b) {
    if (b.rigidbody && ColliderBinding::writingBack(*b.rigidbody)) return; // moved with its body
    Vec3 s = b.collider->transform().lossyScale();
    // Box2D bodies have no scale, so a new scale means new shapes.
    if (s.x != b.builtScale.x || s.y != b.builtScale.y) {
        rebuild(b);
        return;
    }
    if (b.ownsBody) {
        if (!b.moving) { // a static collider that moves: its long shapes take the tree's margin
            destroyQueryProxies(b);
            b.moving = true;
        }
        b2Transform xf = poseOf(b.collider->transform());
        b.body->SetTransform(xf.p, xf.q.GetAngle());
        refreshTrees(b);
    } else if (b.rigidbody && &b.rigidbody->gameObject() != &b.collider->gameObject()) {
        rebuild(b); // a child collider may have moved relative to its body
    }
}

// ------------------------------------------------------------------ bodies

void PhysicsWorld::Impl::addBody(Rigidbody& rb) {
    if (ColliderBinding::bodyOf(rb)) return;
    b2BodyDef def;
    // Every type other than Dynamic becomes a kinematic body.
    def.type = rb.bodyType() == BodyType::Dynamic ? b2_dynamicBody : b2_kinematicBody;
    b2Transform xf = poseOf(rb.transform());
    def.position = xf.p;
    def.angle = xf.q.GetAngle();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    // Has to be set before the colliders are reattached below, since findRigidbody skips a
    // Rigidbody without it.
    ColliderBinding::bodyOf(rb) = world.CreateBody(&def);
    bodies.push_back(&rb);
    rb.gameObject().addTransformListener(&rb);
    ColliderBinding::applyAll(rb);
    // Takes over the already bound colliders whose nearest Rigidbody is now this one. Those under
    // a nested Rigidbody with its own body stay where they are.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true))
        if (ColliderBinding* b = ColliderBinding::of(*c); b && findRigidbody(*c) == &rb) reattach(*b);
}

void PhysicsWorld::Impl::removeBody(Rigidbody& rb) {
    b2Body* body = ColliderBinding::bodyOf(rb);
    if (!body) return;
    // A copy, because the attached list is cleared below while these colliders still need a new
    // home.
    std::vector<ColliderBinding*> moved = ColliderBinding::attachedTo(rb);
    for (ColliderBinding* b : moved) {
        destroyFixtures(*b);
        // Cleared only after destroyFixtures, which still uses both. With no body left, reattach
        // will attach to a new one or create a static one.
        b->rigidbody = nullptr;
        b->body = nullptr;
        b->ownsBody = false;
    }
    ColliderBinding::attachedTo(rb).clear();
    world.DestroyBody(body);
    ColliderBinding::bodyOf(rb) = nullptr;
    rb.gameObject().removeTransformListener(&rb);
    std::erase(bodies, &rb);
    // By now bodyOf is null, so findRigidbody passes over this Rigidbody: the colliders go to one
    // further up, or get static bodies.
    for (ColliderBinding* b : moved) reattach(*b);
}

void PhysicsWorld::Impl::bodyMoved(Rigidbody& rb) {
    for (ColliderBinding* b : ColliderBinding::attachedTo(rb)) refreshTrees(*b);
}

// A step can move a body whose pose is not written back (one that fell asleep in it); the query
// trees must still see where Box2D put it.
void PhysicsWorld::Impl::syncMovedBodies() {
    for (Rigidbody* rb : bodies) {
        b2Body* body = ColliderBinding::bodyOf(*rb);
        if (!body || !body->IsEnabled()) continue;
        const b2Transform& xf = body->GetTransform();
        for (ColliderBinding* b : ColliderBinding::attachedTo(*rb))
            if (b->syncedPose.p != xf.p || b->syncedPose.q.s != xf.q.s || b->syncedPose.q.c != xf.q.c)
                refreshTrees(*b);
    }
}

// ------------------------------------------------------------------ step

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // Sensors are left to triggerPass, which also reports stay and exit.
    if (fa->IsSensor() || fb->IsSensor()) return;
    ColliderBinding* a = bindingOf(fa);
    ColliderBinding* b = bindingOf(fb);
    if (!a || !b) return;
    b2WorldManifold m;
    contact->GetWorldManifold(&m);
    detail::CollisionRecord r;
    r.a = a->collider;
    r.b = b->collider;
    int points = contact->GetManifold()->pointCount;
    // With two contact points the middle is used; with none, the position of the first fixture's
    // body stands in.
    r.point = points > 0 ? detail::fromB2(points > 1 ? 0.5f * (m.points[0] + m.points[1]) : m.points[0])
                         : detail::fromB2(fa->GetBody()->GetPosition());
    r.normal = detail::fromB2(m.normal);
    b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(detail::toB2(r.point));
    b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(detail::toB2(r.point));
    // Velocity of the second body as seen from the first: if the first moves at (2, 0) and the
    // second rests, this is (-2, 0).
    r.relativeVelocity = detail::fromB2(vb - va);
    // Only recorded here, since Box2D is in the middle of a step and bodies must not be changed by
    // a callback now. fixedStep sends the messages afterwards.
    collisions.push_back(r);
}

void PhysicsWorld::fixedStep(float dt) {
    Impl& im = *impl_;
    // Layer changes are found by comparing with the stored layer before each step, so they take
    // effect from the next fixed step.
    for (ColliderBinding* b : im.bindings)
        if (int layer = b->collider->gameObject().layer(); layer != b->layer) {
            b->layer = layer;
            for (b2Fixture* f : b->fixtures) f->Refilter();
        }
    im.collisions.clear();
    // 8 velocity and 3 position iterations.
    im.world.Step(dt, 8, 3);

    // Moving bodies hand their simulated pose to their objects.
    for (size_t i = 0; i < im.bodies.size(); ++i) {
        Rigidbody& rb = *im.bodies[i];
        b2Body* body = ColliderBinding::bodyOf(rb);
        if (!body || !body->IsEnabled() || !body->IsAwake()) continue;
        // A kinematic body at rest was not moved by the step, so its object keeps its own pose.
        if (body->GetType() == b2_kinematicBody && body->GetLinearVelocity() == b2Vec2_zero &&
            body->GetAngularVelocity() == 0)
            continue;
        Transform& t = rb.transform();
        b2Vec2 p = body->GetPosition();
        // While this is set, colliderMoved ignores the transform change. Otherwise child colliders
        // would be rebuilt in every step their body moves; bodyMoved below refreshes the trees
        // instead.
        ColliderBinding::writingBack(rb) = true;
        t.setPosition({p.x, p.y, t.position().z});
        if (!rb.freezeRotation()) t.setRotation(body->GetAngle() * Mathf::Rad2Deg);
        ColliderBinding::writingBack(rb) = false;
        im.bodyMoved(rb);
    }
    im.syncMovedBodies();

    // Solid contacts begun in this step, to both sides.
    std::vector<detail::CollisionRecord> records;
    // Swapped out so that the list being walked cannot change while callbacks run.
    records.swap(im.collisions);
    for (auto& r : records) {
        if (!ColliderBinding::of(*r.a) || !ColliderBinding::of(*r.b)) continue;
        auto send = [&](Collider& self, Collider& other, Vec2 normal, Vec2 relVel) {
            Collision c;
            c.collider = &other;
            c.otherCollider = &self;
            c.rigidbody = other.attachedRigidbody();
            c.point = r.point;
            c.normal = normal;
            c.relativeVelocity = relVel;
            self.gameObject().notifyCollisionEnter(c);
            if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
                rb->gameObject().notifyCollisionEnter(c);
        };
        // Box2D's normal points from the first shape to the second, so it is negated for the
        // first: each side gets a normal pointing towards itself. The velocity is likewise each
        // side's own relative to the other, (2, 0) for a first body moving at (2, 0) into a
        // resting one.
        send(*r.a, *r.b, -r.normal, -r.relativeVelocity);
        if (ColliderBinding::of(*r.a) && ColliderBinding::of(*r.b)) send(*r.b, *r.a, r.normal, r.relativeVelocity);
    }
    // Runs last, so overlaps are tested against the poses just written back.
    im.triggerPass();
}

// Each call is a full pass, so pairs that still overlap get another stay message.
void PhysicsWorld::runTriggerPass() { impl_->triggerPass(); }

void PhysicsWorld::endFrame() { debug_.clearFrame(); }

void PhysicsWorld::objectDestroyed(SceneObject& object) {
    // Normally the components' disable hooks have already taken them out; this covers the rest.
    for (auto& comp : object.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) impl_->removeCollider(*c);
    // Bodies go after the colliders; otherwise removeBody would reattach colliders that are about
    // to disappear.
    for (auto& comp : object.components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) impl_->removeBody(*rb);
}

void PhysicsWorld::sceneUnloading() {}

// ------------------------------------------------------------------ triggers

bool PhysicsWorld::Impl::exactOverlap(const ColliderBinding& a, b2Fixture* fa, int ca, const ColliderBinding& b,
                                      b2Fixture* fb, int cb) const {
    // Box queries give only candidates; this measures the true distance between the two child
    // shapes in their current poses.
    b2DistanceProxy pa, pb;
    detail::exactProxy(pa, fa->GetShape(), ca);
    detail::exactProxy(pb, fb->GetShape(), cb);
    return detail::proxyDistance(pa, a.body->GetTransform(), pb, b.body->GetTransform()) < detail::kOverlapEpsilon;
}

void PhysicsWorld::Impl::considerPair(ColliderBinding& a, b2Fixture* fa, int ca, ColliderBinding& b, b2Fixture* fb,
                                      int cb, std::vector<uint64_t>&) {
    // Shapes on one body never trigger each other. Only b is checked for being enabled, because
    // triggerPass has already checked a.
    if (&a == &b || a.body == b.body || !b.bodyEnabled()) return;
    if (!((matrix[size_t(a.layer)] >> b.layer) & 1u)) return;
    uint64_t key = pairKey(a, b);
    auto it = pairIndex.find(key);
    // Two colliders can meet through several shapes, or be found from both sides. The first hit in
    // a pass settles it and spares the exact test.
    if (it != pairIndex.end() && pairs[it->second].stamp == stamp) return;
    if (!exactOverlap(a, fa, ca, b, fb, cb)) return;
    if (it != pairIndex.end()) {
        pairs[it->second].stamp = stamp;
        return;
    }
    detail::ContactPair p;
    // The lower id goes first, so the order in a pair does not depend on which collider's query
    // found it.
    p.a = a.id < b.id ? a.collider : b.collider;
    p.b = a.id < b.id ? b.collider : a.collider;
    p.key = key;
    p.stamp = stamp;
    // The size before the push is the index the new pair will have.
    pairIndex.emplace(key, pairs.size());
    pairs.push_back(p);
}

namespace {
struct Event {
    // 0 is enter, 1 is stay, 2 is exit. The bodies are stored with the event because a callback
    // may have removed a binding by the time it is sent.
    int kind;
    Collider* a;
    Collider* b;
    uint64_t key;
    Rigidbody* ra = nullptr;
    Rigidbody* rb = nullptr;
};
Rigidbody* bodyOfCollider(Collider* c) {
    ColliderBinding* b = ColliderBinding::of(*c);
    return b ? b->rigidbody : nullptr;
}
} // namespace

void PhysicsWorld::Impl::triggerPass() {
    // A new stamp makes all existing pairs stale; considerPair renews those that still overlap,
    // and what stays stale has ended.
    ++stamp;
    std::vector<uint64_t> unused;
    size_t before = pairs.size();
    for (size_t i = 0; i < bindings.size(); ++i) {
        ColliderBinding& r = *bindings[i];
        // Only colliders on a Rigidbody start a query, so two static colliders never form a pair.
        // A static trigger is still found by a moving collider's query.
        if (!r.rigidbody || !r.bodyEnabled()) continue;
        const b2Transform& xf = r.body->GetTransform();
        for (b2Fixture* f : r.fixtures)
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, xf, child);
                // A trigger reacts to solid shapes and other triggers alike, so it searches
                // Box2D's broad phase, which holds both. A solid collider can only pair with
                // triggers and searches the smaller trigger tree.
                if (r.isTrigger) {
                    struct Q {
                        Impl* im;
                        ColliderBinding* r;
                        b2Fixture* f;
                        int child;
                        std::vector<uint64_t>* unused;
                        const b2BroadPhase* bp;
                        bool QueryCallback(int32 id) {
                            auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(id));
                            if (ColliderBinding* b = bindingOf(proxy->fixture))
                                im->considerPair(*r, f, child, *b, proxy->fixture, proxy->childIndex, *unused);
                            // Returning true keeps the query going, so every candidate is seen.
                            return true;
                        }
                    } q{this, &r, f, child, &unused, &world.GetContactManager().m_broadPhase};
                    world.GetContactManager().m_broadPhase.Query(&q, box);
                } else {
                    struct Q {
                        Impl* im;
                        ColliderBinding* r;
                        b2Fixture* f;
                        int child;
                        std::vector<uint64_t>* unused;
                        bool QueryCallback(int32 id) {
                            auto* p = static_cast<detail::TriggerProxy*>(im->triggerTree.GetUserData(id));
                            im->considerPair(*r, f, child, *p->owner, p->fixture, p->child, *unused);
                            return true;
                        }
                    } q{this, &r, f, child, &unused};
                    triggerTree.Query(&q, box);
                }
            }
    }
    (void)before;
    if (pairs.empty()) return;

    // Events in pair order; pairs that were not seen this pass leave the list.
    std::vector<Event> events;
    events.reserve(pairs.size());
    size_t kept = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        detail::ContactPair& p = pairs[i];
        if (p.stamp != stamp) {
            events.push_back({2, p.a, p.b, p.key, bodyOfCollider(p.a), bodyOfCollider(p.b)});
            continue;
        }
        // A pair made in this pass sits past the old end with nothing before it touched.
        events.push_back({i >= before ? 0 : 1, p.a, p.b, p.key, bodyOfCollider(p.a), bodyOfCollider(p.b)});
        // Surviving pairs slide down over ended ones, keeping their order.
        pairs[kept++] = p;
    }
    pairs.resize(kept);
    // Positions have shifted: if the second of four pairs ended, the third is now at index 1.
    pairIndex.clear();
    for (size_t i = 0; i < pairs.size(); ++i) pairIndex.emplace(pairs[i].key, i);

    // Callbacks start only now that the list and index agree, because one that removes a collider
    // changes both through exitAll.
    for (const Event& e : events) {
        if (e.kind != 2 && !pairIndex.count(e.key)) continue; // ended by a callback before its turn
        notifyPair(e.kind, *e.a, e.ra, *e.b, e.rb);
    }
}

// Ends all pairs of a collider that has just been unbound. The caller passes its former body,
// since bodyOfCollider would find none for it any more.
void PhysicsWorld::Impl::exitAll(Collider& c, Rigidbody* body) {
    std::vector<Event> events;
    size_t kept = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].a == &c || pairs[i].b == &c) {
            Collider* a = pairs[i].a;
            Collider* b = pairs[i].b;
            events.push_back({2, a, b, pairs[i].key, a == &c ? body : bodyOfCollider(a), b == &c ? body : bodyOfCollider(b)});
        }
        else pairs[kept++] = pairs[i];
    }
    if (events.empty()) return;
    // The list is put in order before anyone is told, so a callback that removes another collider
    // finds it consistent. During teardown the pairs are still dropped; only the messages are left
    // out.
    pairs.resize(kept);
    pairIndex.clear();
    for (size_t i = 0; i < pairs.size(); ++i) pairIndex.emplace(pairs[i].key, i);
    if (engineTearingDown()) return; // a scene being torn down tells nobody
    for (const Event& e : events) notifyPair(2, *e.a, e.ra, *e.b, e.rb);
}

// Tells both sides, each receiving the other collider. A collider on a child object therefore
// reaches two objects, its own and its body's.
void PhysicsWorld::Impl::notifyPair(int kind, Collider& a, Rigidbody* ra, Collider& b, Rigidbody* rb) {
    auto send = [kind](SceneObject& o, Collider& other) {
        if (kind == 0) o.notifyTriggerEnter(other);
        else if (kind == 1) o.notifyTriggerStay(other);
        else o.notifyTriggerExit(other);
    };
    // The collider's object hears it, and the object of its body when that is another one.
    auto both = [&](Collider& self, Rigidbody* body, Collider& other) {
        SceneObject& o = self.gameObject();
        send(o, other);
        if (body && &body->gameObject() != &o) send(body->gameObject(), other);
    };
    both(a, ra, b);
    both(b, rb, a);
}

} // namespace eng
