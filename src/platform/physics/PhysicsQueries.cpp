// The query half of the physics world: rays, lines, shape casts and overlaps over Box2D's broad
// phase, with the rules Box2D leaves out (a cast starting inside a shape, zero-length casts, the
// inside of closed chains, exact shapes without Box2D's polygon skin).
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace eng {

using detail::ColliderBinding;

namespace {

// What a candidate must pass to count as a hit. The three overloads run the same test on a grid
// entry's object, a binding or a query proxy, so every query filters alike.
struct Accept {
    LayerMask mask;
    QueryFilter filter;
    // The layer is read live: a layer set in this frame counts at once.
    bool operator()(const SceneObject* o, bool isTrigger) const {
        // The ignored object is compared by identity: all colliders on that object are skipped,
        // but those on its children are not.
        return filter.ignore != o && mask.contains(o->layer()) && (filter.hitTriggers || !isTrigger);
    }
    bool operator()(const ColliderBinding& b) const { return (*this)(b.sceneObject, b.isTrigger); }
    bool operator()(const detail::QueryProxy& q) const { return (*this)(q.owner->sceneObject, q.isTrigger); }
};

RaycastHit makeHit(const ColliderBinding& b, Vec2 point, Vec2 normal, float distance, float fraction) {
    RaycastHit h;
    h.collider = b.collider;
    h.object = b.sceneObject;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.fraction = fraction;
    return h;
}

// Keeps one hit per collider (its nearest) in out, from index `from` on.
void addUnique(std::vector<RaycastHit>& out, size_t from, const RaycastHit& h) {
    // Hits before `from` were in the caller's vector already and are neither compared nor
    // replaced. A collider made of several shapes can report more than once: distances 3, then 2,
    // then 5 leave the hit at 2, in its first position in the list.
    for (size_t i = from; i < out.size(); ++i)
        if (out[i].collider == h.collider) {
            if (h.distance < out[i].distance) out[i] = h;
            return;
        }
    out.push_back(h);
}

void sortByDistance(std::vector<RaycastHit>& out, size_t from) {
    // Stable, so hits at the same distance, such as several colliders around the start at 0, keep
    // the order in which they were found.
    std::stable_sort(out.begin() + long(from), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

bool aabbContains(const b2AABB& box, b2Vec2 p) {
    return p.x >= box.lowerBound.x && p.x <= box.upperBound.x && p.y >= box.lowerBound.y && p.y <= box.upperBound.y;
}

// Colliders whose closed chains contain p (sum of windings over the loops around p, so holes in
// a solid region are outside).
template <class F> void forLoopsContaining(const PhysicsWorld::Impl& im, b2Vec2 p, const Accept& accept, F&& f) {
    struct Entry {
        ColliderBinding* owner;
        int winding;
    };
    // Sums are gathered per owner on the stack, with room for 16 owners, so that a point test
    // needs no heap memory.
    Entry entries[16];
    int count = 0;
    if (im.loopCount == 0) return;
    struct Q {
        const b2DynamicTree* tree;
        b2Vec2 p;
        Entry* entries;
        int* count;
        bool QueryCallback(int32 id) {
            auto* loop = static_cast<detail::LoopData*>(tree->GetUserData(id));
            if (!aabbContains(loop->worldBox, p)) return true; // the tree's boxes are padded
            ColliderBinding* owner = loop->owner;
            if (!owner->bodyEnabled()) return true;
            // Loop points are stored relative to the body, so the world point is taken back
            // through the body's current pose. A body that moves therefore needs no new loop
            // points.
            int w = loop->winding(b2MulT(owner->body->GetTransform(), p));
            for (int i = 0; i < *count; ++i)
                if (entries[i].owner == owner) {
                    // An outer loop that counts +1 and a hole in it that counts -1 add up to 0, so
                    // a point in the hole is outside.
                    entries[i].winding += w;
                    return true;
                }
            // An owner takes an entry even at winding 0, and its other loops add to that entry as
            // the tree reports them.
            if (*count < 16) entries[(*count)++] = {owner, w};
            return true;
        }
    } q{&im.loopTree, p, entries, &count};
    b2AABB box;
    box.lowerBound = box.upperBound = p;
    im.loopTree.Query(&q, box);
    // Owners are judged only after the tree walk, when their sums are complete. Halfway through,
    // an outer loop could have been counted without its hole.
    for (int i = 0; i < count; ++i)
        if (entries[i].winding != 0 && accept(*entries[i].owner))
            if (!f(*entries[i].owner)) return;
}

// ---- rays

// Does the shape of this proxy contain p (its box first, it is in cache already)?
bool proxyContains(const b2AABB& box, const detail::QueryProxy& q, b2Vec2 p) {
    return q.hasArea && aabbContains(box, p) && q.fixture->TestPoint(p);
}

// The two ray callbacks see each candidate through visit(); the shapes' own filter has passed.
struct RayClosest {
    b2Vec2 origin;
    Vec2 dir;
    float length;
    RaycastHit best;
    bool done = false; // started inside: nothing can be nearer
    // The value returned is the new limit of the walk, as Box2D's tree ray cast expects: a hit at
    // 0.4 cuts off the rest of the ray, input.maxFraction leaves it as it was, and 0 ends the
    // walk.
    float visit(const b2RayCastInput& input, const detail::QueryProxy& q, const b2AABB& box) {
        const ColliderBinding& b = *q.owner;
        b2RayCastOutput out;
        if (q.fixture->RayCast(&out, input, q.child)) {
            Vec2 p = detail::fromB2(origin) + dir * (out.fraction * length);
            // There is no comparison with the earlier best: that hit has already shortened the
            // ray, so whatever is reported now lies no farther away.
            best = makeHit(b, p, detail::fromB2(out.normal), out.fraction * length, out.fraction);
            return out.fraction;
        }
        // Box2D's ray casts against polygons and circles report nothing for a ray that starts
        // inside them, so the start is tested separately once the cast has failed.
        if (proxyContains(box, q, origin)) {
            best = makeHit(b, detail::fromB2(origin), -dir, 0, 0);
            done = true;
            return 0; // nothing is nearer than the start
        }
        return input.maxFraction;
    }
};

struct RayAll {
    b2Vec2 origin;
    Vec2 dir;
    float length;
    std::vector<RaycastHit>* out;
    size_t from;
    // Stays false, since a start inside one collider doesn't end the search for the others.
    // rayCastShapes() reads it from both callbacks.
    bool done = false;
    float visit(const b2RayCastInput& input, const detail::QueryProxy& q, const b2AABB& box) {
        const ColliderBinding& b = *q.owner;
        b2RayCastOutput o;
        if (q.fixture->RayCast(&o, input, q.child)) {
            Vec2 p = detail::fromB2(origin) + dir * (o.fraction * length);
            addUnique(*out, from, makeHit(b, p, detail::fromB2(o.normal), o.fraction * length, o.fraction));
        } else if (proxyContains(box, q, origin)) {
            addUnique(*out, from, makeHit(b, detail::fromB2(origin), -dir, 0, 0));
        }
        // The limit goes back unchanged, so the ray keeps its full length and a near hit doesn't
        // hide those behind it.
        return input.maxFraction;
    }
};

// A ray over the large tree, then the grid with what the tree left of the ray (a closest-hit ray
// that met the ground there walks the grid only up to it).
template <class C> void rayCastShapes(const PhysicsWorld::Impl& im, const Accept& accept, b2RayCastInput in, C& cb) {
    struct TreeCallback {
        const b2DynamicTree* tree;
        const Accept* accept;
        C* cb;
        float maxFraction;
        float RayCastCallback(const b2RayCastInput& input, int32 id) {
            auto* q = static_cast<const detail::QueryProxy*>(tree->GetUserData(id));
            if (!(*accept)(*q)) return input.maxFraction;
            float f = cb->visit(input, *q, tree->GetFatAABB(id));
            // The tree shortens only its own copy of the ray. The smallest limit is kept here so
            // that the grid pass can start from it: after a ground hit at 0.3, the grid is
            // searched only over the first 0.3 of the ray.
            if (f < maxFraction) maxFraction = f;
            return f;
        }
    } tc{&im.largeTree, &accept, &cb, in.maxFraction};
    im.largeTree.RayCast(&tc, in);
    if (cb.done) return;
    in.maxFraction = tc.maxFraction;
    im.grid.rayCast(in.p1, in.p2, in.maxFraction, [&](const detail::QueryGrid::Entry& e, float maxFraction) {
        if (!accept(e.object, e.proxy->isTrigger)) return maxFraction;
        b2RayCastInput input = in;
        input.maxFraction = maxFraction;
        return cb.visit(input, *e.proxy, e.box);
    });
}

// ---- shapes

struct QueryShape {
    // The proxy refers to this array and doesn't copy it, so a QueryShape has to stay where it was
    // set up: the proxy in a copy would still read the array of the source.
    b2Vec2 vertices[4];
    b2DistanceProxy proxy;
    b2Vec2 center;
    b2AABB box;
    void setBox(Vec2 c, Vec2 size, float angleDeg) {
        b2Rot q(angleDeg * b2_pi / 180.0f);
        // Only the magnitude of the size counts, so a negative width gives the same box as a
        // positive one.
        float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
        b2Vec2 local[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        int n = 0;
        center = detail::toB2(c);
        for (auto& l : local) {
            b2Vec2 v = center + b2Mul(q, l);
            bool dup = false;
            // Squared distances are compared, so corners closer than 1e-6 become one. Size (0, 2)
            // leaves two points, a segment, and size (0, 0) leaves a single point.
            for (int i = 0; i < n; ++i) dup = dup || b2DistanceSquared(vertices[i], v) < 1e-12f;
            if (!dup) vertices[n++] = v;
        }
        if (n == 3) n = 2; // a zero-width box is a segment
        proxy.Set(vertices, n, 0);
        finishBox(0);
    }
    void setCircle(Vec2 c, float radius) {
        center = detail::toB2(c);
        // A circle is one vertex with a radius, and a negative radius is taken as 0, which makes
        // it a point.
        vertices[0] = center;
        proxy.Set(vertices, 1, std::max(radius, 0.0f));
        finishBox(std::max(radius, 0.0f));
    }
    void finishBox(float r) {
        // Starts from the first vertex, so the proxy must be set before this is called. A circle
        // of radius 2 at (5, 1) gets the box from (3, -1) to (7, 3).
        box.lowerBound = box.upperBound = proxy.m_vertices[0];
        for (int i = 0; i < proxy.m_count; ++i) {
            box.lowerBound = b2Min(box.lowerBound, proxy.m_vertices[i]);
            box.upperBound = b2Max(box.upperBound, proxy.m_vertices[i]);
        }
        box.lowerBound -= b2Vec2(r, r);
        box.upperBound += b2Vec2(r, r);
    }
};

// Query shapes are built in world coordinates, so their pose at the start of a cast is the
// identity.
const b2Transform kIdentity = [] {
    b2Transform t;
    t.SetIdentity();
    return t;
}();

// The point of a fixture nearest the query centre (the centre when it lies inside).
Vec2 closestOnFixture(const b2DistanceProxy& target, const b2Transform& xf, const b2Fixture* f, b2Vec2 center) {
    auto type = f->GetType();
    // Only polygons and circles have an interior to test. For edges and chains the nearest point
    // is worked out from the distance.
    if ((type == b2Shape::e_polygon || type == b2Shape::e_circle) && f->TestPoint(center))
        return detail::fromB2(center);
    b2DistanceProxy point;
    // The centre becomes a proxy with one vertex and no radius, so the witness point on the target
    // is the one nearest to the centre.
    point.Set(&center, 1, 0);
    b2Vec2 pa;
    float d = detail::proxyDistance(target, xf, point, kIdentity, &pa);
    if (d < detail::kOverlapEpsilon) return detail::fromB2(center);
    return detail::fromB2(pa);
}

// One candidate of a shape query: overlap when distance is 0, else the first touch along the cast
// by conservative advancement (exact for a translating convex shape, no Box2D skin).
bool shapeHit(const QueryShape& q, Vec2 dir, float length, const ColliderBinding& b, const b2Fixture* f, int child,
              RaycastHit& hit) {
    b2DistanceProxy target;
    detail::exactProxy(target, f->GetShape(), child);
    const b2Transform& xf = b.body->GetTransform();
    b2Vec2 pa, pb;
    float d = detail::proxyDistance(target, xf, q.proxy, kIdentity, &pa, &pb);
    if (d < detail::kOverlapEpsilon) {
        Vec2 p = closestOnFixture(target, xf, f, q.center);
        // A cast that begins in overlap reports the reverse of its direction, just as a ray does.
        // An overlap test has no direction, so its normal points from the contact towards the
        // query's centre.
        Vec2 n = length > 0 ? -dir : (detail::fromB2(q.center) - p).normalized();
        hit = makeHit(b, p, n, 0, 0);
        return true;
    }
    if (length <= 0) return false;
    b2Vec2 bdir = detail::toB2(dir);
    // The witness points are d apart, so this is a unit vector from the target to the query shape.
    // The overlap check above has ruled out a d near 0, so the division is sound.
    b2Vec2 n = (1.0f / d) * (pb - pa);
    float t = 0;
    b2Transform moved = kIdentity;
    for (int iter = 0; iter < 64; ++iter) {
        float approach = -b2Dot(bdir, n);
        if (approach <= 1e-7f) return false; // moving apart or alongside: never touches
        // The gap divided by the closing speed along the normal is a step that can't go past the
        // first touch. With a gap of 3 and a direction 60 degrees off the normal, approach is 0.5
        // and the step is 6. The gap is then measured again from the new position, until it closes
        // or t passes the length.
        t += d / approach;
        if (t > length) return false;
        moved.p = t * bdir;
        b2Vec2 a2, b2;
        float d2 = detail::proxyDistance(target, xf, q.proxy, moved, &a2, &b2);
        // Touching, the witness points collapse to a midpoint: the last separated witness on the
        // target is the contact point (within the tolerance).
        if (d2 < detail::kOverlapEpsilon * 0.5f) break;
        pa = a2;
        n = (1.0f / d2) * (b2 - a2);
        d = d2;
    }
    hit = makeHit(b, detail::fromB2(pa), detail::fromB2(n), t, t / length);
    return true;
}

// Every query proxy whose box overlaps `box`; f returns false to stop.
template <class F> void queryShapes(const PhysicsWorld::Impl& im, const b2AABB& box, F&& f) {
    // A false result means that f stopped the search, so the large tree must not be asked as well.
    if (!im.grid.query(box, [&](const detail::QueryGrid::Entry& e) { return f(*e.proxy); })) return;
    struct Q {
        const b2DynamicTree* tree;
        F* f;
        bool QueryCallback(int32 id) { return (*f)(*static_cast<const detail::QueryProxy*>(tree->GetUserData(id))); }
    } q{&im.largeTree, &f};
    im.largeTree.Query(&q, box);
}

} // namespace

// ------------------------------------------------------------------ rays

RaycastHit PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask, QueryFilter filter) const {
    Vec2 dir = direction.normalized();
    // Put as a negation so that a NaN distance also takes this path, together with zero and
    // negative ones.
    if (!(distance > 0) || dir == Vec2{}) {
        RaycastHit h = overlapPoint(origin, mask, filter);
        if (h) h.normal = -dir;
        return h;
    }
    // The fraction of a hit refers to the clipped length: in a cast of infinite distance, a hit at
    // 500 has the fraction 500 / 2000 = 0.25.
    float length = std::min(distance, detail::kMaxCastDistance);
    Accept accept{mask, filter};
    b2Vec2 o = detail::toB2(origin);
    RaycastHit hit;
    // A chain is only edges to Box2D, so a ray that starts within a closed one wouldn't notice it.
    // This check comes first because its hits are at distance 0: one accepted collider settles the
    // query and the ray isn't cast at all.
    forLoopsContaining(*impl_, o, accept, [&](const ColliderBinding& b) {
        hit = makeHit(b, origin, -dir, 0, 0);
        return false;
    });
    if (!hit) {
        RayClosest cb{o, dir, length, {}};
        b2RayCastInput in;
        in.p1 = o;
        in.p2 = o + length * detail::toB2(dir);
        in.maxFraction = 1;
        rayCastShapes(*impl_, accept, in, cb);
        hit = cb.best;
    }
    if (debug_.recording()) {
        debug_.recordRay(origin, hit ? hit.point : origin + dir * length, bool(hit));
        if (hit) debug_.recordHit(hit.point, hit.normal);
    }
    return hit;
}

int PhysicsWorld::raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                             std::vector<RaycastHit>& out, QueryFilter filter) const {
    Vec2 dir = direction.normalized();
    // The caller's vector may hold earlier results. They are left alone, and the sort, the debug
    // marks and the returned count cover only what this call adds.
    size_t from = out.size();
    if (!(distance > 0) || dir == Vec2{}) {
        int n = overlapPointAll(origin, mask, out, filter);
        for (size_t i = from; i < out.size(); ++i) out[i].normal = -dir;
        return n;
    }
    float length = std::min(distance, detail::kMaxCastDistance);
    Accept accept{mask, filter};
    b2Vec2 o = detail::toB2(origin);
    // These hits go in at distance 0, so when the ray later crosses the edges of the same chain,
    // addUnique() keeps the start and drops the crossing.
    forLoopsContaining(*impl_, o, accept, [&](const ColliderBinding& b) {
        addUnique(out, from, makeHit(b, origin, -dir, 0, 0));
        return true;
    });
    RayAll cb{o, dir, length, &out, from};
    b2RayCastInput in;
    in.p1 = o;
    in.p2 = o + length * detail::toB2(dir);
    in.maxFraction = 1;
    rayCastShapes(*impl_, accept, in, cb);
    // Hits arrive in the order of the tree and then of the grid, which says nothing about
    // distance.
    sortByDistance(out, from);
    if (debug_.recording()) {
        debug_.recordRay(origin, origin + dir * length, out.size() > from);
        for (size_t i = from; i < out.size(); ++i) debug_.recordHit(out[i].point, out[i].normal);
    }
    return int(out.size() - from);
}

RaycastHit PhysicsWorld::linecast(Vec2 from, Vec2 to, LayerMask mask, QueryFilter filter) const {
    Vec2 d = to - from;
    float len = d.length();
    // Too short to give a dependable direction, so only the point `from` is tested. Hits then have
    // a zero normal.
    if (len < 1e-6f) return overlapPoint(from, mask, filter);
    return raycast(from, d / len, len, mask, filter);
}

int PhysicsWorld::linecastAll(Vec2 from, Vec2 to, LayerMask mask, std::vector<RaycastHit>& out, QueryFilter filter) const {
    Vec2 d = to - from;
    float len = d.length();
    if (len < 1e-6f) return overlapPointAll(from, mask, out, filter);
    return raycastAll(from, d / len, len, mask, out, filter);
}

// ------------------------------------------------------------------ shape casts and overlaps

namespace {

// Runs a shape query; with `all` false only the nearest hit is kept (at out[from]).
void shapeQuery(const PhysicsWorld::Impl& im, const QueryShape& q, Vec2 direction, float distance,
                const Accept& accept, bool all, std::vector<RaycastHit>& out) {
    size_t from = out.size();
    Vec2 dir = direction.normalized();
    // From here on a length of 0 means an overlap test. A missing direction, or a distance that is
    // zero, negative or NaN, all lead to it.
    float length = (distance > 0 && dir != Vec2{}) ? std::min(distance, detail::kMaxCastDistance) : 0.0f;
    if (length == 0) dir = {};
    // Without `all`, the vector grows by one hit at most, which only a strictly nearer one
    // replaces, so the first found wins a tie.
    auto keep = [&](const RaycastHit& h) {
        if (all) addUnique(out, from, h);
        else if (out.size() == from) out.push_back(h);
        else if (h.distance < out[from].distance) out[from] = h;
    };
    // Only the centre is tested against the inside of closed chains. A shape deep within a loop
    // touches none of its edges and would otherwise find nothing, while one that straddles the
    // border meets the edges in the search below.
    forLoopsContaining(im, q.center, accept, [&](const ColliderBinding& b) {
        keep(makeHit(b, detail::fromB2(q.center), length > 0 ? -dir : Vec2{}, 0, 0));
        return all;
    });
    if (!all && out.size() > from && length == 0) return;
    // The search box spans the start and end positions, which covers the straight path between
    // them. A box from 0 to 1 in x, cast 3 to the right, searches from 0 to 4.
    b2AABB box = q.box;
    if (length > 0) {
        b2Vec2 t = length * detail::toB2(dir);
        box.lowerBound = b2Min(box.lowerBound, q.box.lowerBound + t);
        box.upperBound = b2Max(box.upperBound, q.box.upperBound + t);
    }
    queryShapes(im, box, [&](const detail::QueryProxy& proxy) {
        const ColliderBinding& b = *proxy.owner;
        if (!accept(b)) return true;
        RaycastHit h;
        // The box search only proposes candidates, since boxes can overlap where the shapes don't.
        // This exact test decides.
        if (!shapeHit(q, dir, length, b, proxy.fixture, proxy.child, h)) return true;
        keep(h);
        return all || length > 0; // a first overlap ends the search, a cast looks for the nearest
    });
    if (!all) return;
    if (length > 0) {
        sortByDistance(out, from);
    } else {
        // Overlaps: nearest contact point to the query centre first.
        Vec2 c = detail::fromB2(q.center);
        // Overlaps all have distance 0, so that field can't order them. Squared lengths give the
        // same order without a square root.
        std::stable_sort(out.begin() + long(from), out.end(), [c](const RaycastHit& a, const RaycastHit& b) {
            return (a.point - c).lengthSquared() < (b.point - c).lengthSquared();
        });
    }
}

RaycastHit firstOf(std::vector<RaycastHit>& v) { return v.empty() ? RaycastHit{} : v.front(); }

// Results of the single-hit queries pass through here, so they allocate nothing once warm.
std::vector<RaycastHit>& scratch() {
    // All users share this one vector and each call empties it. A result has to be copied out
    // before the next single-hit query, which firstOf() does by returning a value.
    static std::vector<RaycastHit> v;
    v.clear();
    return v;
}

} // namespace

RaycastHit PhysicsWorld::boxcast(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance, LayerMask mask,
                                 QueryFilter filter) const {
    std::vector<RaycastHit>& out = scratch();
    QueryShape q;
    q.setBox(center, size, angle);
    shapeQuery(*impl_, q, direction, distance, {mask, filter}, false, out);
    if (debug_.recording()) {
        // The outline is drawn where the cast starts, in the hit colour if anything was met along
        // the way.
        debug_.recordBox(center, size, angle, !out.empty());
        if (distance > 0) debug_.recordRay(center, center + direction.normalized() * distance, !out.empty());
        if (!out.empty()) debug_.recordHit(out[0].point, out[0].normal);
    }
    return firstOf(out);
}

int PhysicsWorld::boxcastAll(Vec2 center, Vec2 size, float angle, Vec2 direction, float distance, LayerMask mask,
                             std::vector<RaycastHit>& out, QueryFilter filter) const {
    size_t from = out.size();
    QueryShape q;
    q.setBox(center, size, angle);
    shapeQuery(*impl_, q, direction, distance, {mask, filter}, true, out);
    if (debug_.recording()) {
        debug_.recordBox(center, size, angle, out.size() > from);
        for (size_t i = from; i < out.size(); ++i) debug_.recordHit(out[i].point, out[i].normal);
    }
    return int(out.size() - from);
}

RaycastHit PhysicsWorld::circlecast(Vec2 center, float radius, Vec2 direction, float distance, LayerMask mask,
                                    QueryFilter filter) const {
    std::vector<RaycastHit>& out = scratch();
    QueryShape q;
    q.setCircle(center, radius);
    shapeQuery(*impl_, q, direction, distance, {mask, filter}, false, out);
    if (debug_.recording()) {
        debug_.recordCircle(center, radius, !out.empty());
        if (distance > 0) debug_.recordRay(center, center + direction.normalized() * distance, !out.empty());
        if (!out.empty()) debug_.recordHit(out[0].point, out[0].normal);
    }
    return firstOf(out);
}

int PhysicsWorld::circlecastAll(Vec2 center, float radius, Vec2 direction, float distance, LayerMask mask,
                                std::vector<RaycastHit>& out, QueryFilter filter) const {
    size_t from = out.size();
    QueryShape q;
    q.setCircle(center, radius);
    shapeQuery(*impl_, q, direction, distance, {mask, filter}, true, out);
    if (debug_.recording()) {
        debug_.recordCircle(center, radius, out.size() > from);
        for (size_t i = from; i < out.size(); ++i) debug_.recordHit(out[i].point, out[i].normal);
    }
    return int(out.size() - from);
}

RaycastHit PhysicsWorld::overlapBox(Vec2 center, Vec2 size, float angle, LayerMask mask, QueryFilter filter) const {
    // With no direction and no distance, the cast becomes an overlap test, and it handles the
    // debug recording too.
    return boxcast(center, size, angle, {}, 0, mask, filter);
}
int PhysicsWorld::overlapBoxAll(Vec2 center, Vec2 size, float angle, LayerMask mask, std::vector<RaycastHit>& out,
                                QueryFilter filter) const {
    return boxcastAll(center, size, angle, {}, 0, mask, out, filter);
}
RaycastHit PhysicsWorld::overlapCircle(Vec2 center, float radius, LayerMask mask, QueryFilter filter) const {
    return circlecast(center, radius, {}, 0, mask, filter);
}
int PhysicsWorld::overlapCircleAll(Vec2 center, float radius, LayerMask mask, std::vector<RaycastHit>& out,
                                   QueryFilter filter) const {
    // Because the length is 0, hits come sorted by how near their contact point is to the centre.
    return circlecastAll(center, radius, {}, 0, mask, out, filter);
}

namespace {
// Points are inside shapes with an area (boxes, circles, polygons, closed chains), never on edges.
void pointQuery(const PhysicsWorld::Impl& im, Vec2 point, const Accept& accept, bool all, std::vector<RaycastHit>& out) {
    size_t from = out.size();
    b2Vec2 p = detail::toB2(point);
    // Chain loops need this separate test, as their edge shapes have no area and are skipped in
    // the search below.
    forLoopsContaining(im, p, accept, [&](const ColliderBinding& b) {
        addUnique(out, from, makeHit(b, point, {}, 0, 0));
        return all;
    });
    if (!all && out.size() > from) return;
    b2AABB box;
    box.lowerBound = box.upperBound = p;
    queryShapes(im, box, [&](const detail::QueryProxy& proxy) {
        // The cheap checks run first, and the exact test only on what is left.
        if (!proxy.hasArea || !accept(*proxy.owner) || !proxy.fixture->TestPoint(p)) return true;
        // A collider already found through its loops or through another of its shapes isn't listed
        // twice.
        addUnique(out, from, makeHit(*proxy.owner, point, {}, 0, 0));
        return all;
    });
}
} // namespace

RaycastHit PhysicsWorld::overlapPoint(Vec2 point, LayerMask mask, QueryFilter filter) const {
    std::vector<RaycastHit>& out = scratch();
    pointQuery(*impl_, point, {mask, filter}, false, out);
    // The radius is only the size of the drawn marker; the test itself is for the exact point.
    if (debug_.recording()) debug_.recordCircle(point, 0.05f, !out.empty());
    return firstOf(out);
}

int PhysicsWorld::overlapPointAll(Vec2 point, LayerMask mask, std::vector<RaycastHit>& out, QueryFilter filter) const {
    size_t from = out.size();
    // Hits stay in the order found, chain loops first. They all have distance 0 and the same
    // point, so there is nothing to sort by.
    pointQuery(*impl_, point, {mask, filter}, true, out);
    if (debug_.recording()) debug_.recordCircle(point, 0.05f, out.size() > from);
    return int(out.size() - from);
}

} // namespace eng
