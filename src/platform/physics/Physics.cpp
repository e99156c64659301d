/*
 * Forwards static query and settings calls to whichever PhysicsWorld is current at the moment of
 * the call. Single-hit queries return the world's answer by value, and the list forms gather
 * theirs in a new vector through all(). Without a world, queries give empty results and log an
 * error once, while the gravity and layer calls fall back silently.
 */
#include "platform/physics/Physics.h"

#include "platform/log/Log.h"

namespace eng {

namespace {
// The flag is never reset, so the error is logged once per run of the program, not once per query.
// The result may be null and each caller has to check it.
const PhysicsWorld* world() {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) {
        static bool told = false;
        if (!told) Log::error("physics query without a physics world: nothing is hit");
        told = true;
    }
    return w;
}
// f gets the world and the vector to fill, and isn't called without a world. The count the world's
// methods return is dropped, as the vector's size tells the same.
template <class F> std::vector<RaycastHit> all(F&& f) {
    std::vector<RaycastHit> out;
    if (const PhysicsWorld* w = world()) f(*w, out);
    return out;
}
} // namespace

RaycastHit Physics::raycast(Vec2 o, Vec2 d, float dist, LayerMask m, QueryFilter f) {
    auto* w = world();
    return w ? w->raycast(o, d, dist, m, f) : RaycastHit{};
}
std::vector<RaycastHit> Physics::raycastAll(Vec2 o, Vec2 d, float dist, LayerMask m, QueryFilter f) {
    return all([&](const PhysicsWorld& w, auto& out) { w.raycastAll(o, d, dist, m, out, f); });
}
RaycastHit Physics::linecast(Vec2 a, Vec2 b, LayerMask m, QueryFilter f) {
    auto* w = world();
    return w ? w->linecast(a, b, m, f) : RaycastHit{};
}
std::vector<RaycastHit> Physics::linecastAll(Vec2 a, Vec2 b, LayerMask m, QueryFilter f) {
    return all([&](const PhysicsWorld& w, auto& out) { w.linecastAll(a, b, m, out, f); });
}
RaycastHit Physics::boxcast(Vec2 c, Vec2 s, float angle, Vec2 d, float dist, LayerMask m, QueryFilter f) {
    auto* w = world();
    return w ? w->boxcast(c, s, angle, d, dist, m, f) : RaycastHit{};
}
std::vector<RaycastHit> Physics::boxcastAll(Vec2 c, Vec2 s, float angle, Vec2 d, float dist, LayerMask m, QueryFilter f) {
    return all([&](const PhysicsWorld& w, auto& out) { w.boxcastAll(c, s, angle, d, dist, m, out, f); });
}
RaycastHit Physics::circlecast(Vec2 c, float r, Vec2 d, float dist, LayerMask m, QueryFilter f) {
    auto* w = world();
    return w ? w->circlecast(c, r, d, dist, m, f) : RaycastHit{};
}
std::vector<RaycastHit> Physics::circlecastAll(Vec2 c, float r, Vec2 d, float dist, LayerMask m, QueryFilter f) {
    return all([&](const PhysicsWorld& w, auto& out) { w.circlecastAll(c, r, d, dist, m, out, f); });
}
RaycastHit Physics::overlapPoint(Vec2 p, LayerMask m, QueryFilter f) {
    auto* w = world();
    return w ? w->overlapPoint(p, m, f) : RaycastHit{};
}
std::vector<RaycastHit> Physics::overlapPointAll(Vec2 p, LayerMask m, QueryFilter f) {
    return all([&](const PhysicsWorld& w, auto& out) { w.overlapPointAll(p, m, out, f); });
}
RaycastHit Physics::overlapBox(Vec2 c, Vec2 s, float angle, LayerMask m, QueryFilter f) {
    auto* w = world();
    return w ? w->overlapBox(c, s, angle, m, f) : RaycastHit{};
}
std::vector<RaycastHit> Physics::overlapBoxAll(Vec2 c, Vec2 s, float angle, LayerMask m, QueryFilter f) {
    return all([&](const PhysicsWorld& w, auto& out) { w.overlapBoxAll(c, s, angle, m, out, f); });
}
RaycastHit Physics::overlapCircle(Vec2 c, float r, LayerMask m, QueryFilter f) {
    auto* w = world();
    return w ? w->overlapCircle(c, r, m, f) : RaycastHit{};
}
std::vector<RaycastHit> Physics::overlapCircleAll(Vec2 c, float r, LayerMask m, QueryFilter f) {
    return all([&](const PhysicsWorld& w, auto& out) { w.overlapCircleAll(c, r, m, out, f); });
}

Vec2 Physics::gravity() {
    // Asks for the current world directly, not through world(), so reading gravity too early logs
    // nothing and gives zero.
    auto* w = PhysicsWorld::current();
    return w ? w->gravity() : Vec2{};
}
void Physics::setGravity(Vec2 g) {
    // Without a world the value is dropped, not kept for a later one.
    if (auto* w = PhysicsWorld::current()) w->setGravity(g);
}
void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (auto* w = PhysicsWorld::current()) w->ignoreLayerCollision(a, b, ignore);
}
bool Physics::getIgnoreLayerCollision(int a, int b) {
    auto* w = PhysicsWorld::current();
    // The world answers the opposite question, whether the layers collide, hence the negation.
    // Without a world no pair counts as ignored.
    return w ? !w->layersCollide(a, b) : false;
}

} // namespace eng
