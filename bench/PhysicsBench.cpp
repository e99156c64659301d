// Query and trigger-pass cost in a level of 10,000 tiles with moving kinematic boxes, next to the
// raw Box2D calls the wrapper is built on.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TileGeometry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

#include "BenchLevel.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <random>

namespace {

using eng::Vec2;

// The fixed seed gives each benchmark the same tiles, coins and movers. Draws come in that order,
// so the first 100 movers are the same with 100 or 1,000 of them. world is built from engine and
// must stay declared after it, so that it is also destroyed first. movers and home run in
// parallel: index i in both is the same box.
struct Level {
    eng::Engine engine;
    eng::PhysicsWorld world{engine};
    std::vector<eng::SceneObject*> movers;
    std::vector<Vec2> home;
    std::mt19937 rng{12345};
    static constexpr int W = bench::kLevelWidth, H = bench::kLevelHeight;

    explicit Level(int moverCount) {
        // 5 rows of ground (5,000 tiles) and 5,000 tiles of floating platforms.
        eng::TileGeometry::Grid g = bench::benchLevelGrid(1, rng);
        auto& scene = engine.activeScene();
        auto& solid = scene.createObject("Ground");
        solid.setLayer(eng::Layers::byName("Ground"));
        auto& through = scene.createObject("Through");
        eng::TileGeometry tiles;
        // The platforms were requested as cell value 1, so the grid holds only 0 and 1 and no
        // one-way shape has to be set before the build.
        tiles.build(g, solid, through);
        // Coins: static triggers in the air.
        std::uniform_real_distribution<float> x(1, W - 1), y(6, H - 1);
        for (int i = 0; i < 500; ++i) {
            auto& coin = scene.createObject("Coin");
            coin.setLayer(eng::Layers::byName("Trigger"));
            coin.transform().setPosition({x(rng), y(rng), 0});
            auto& c = coin.addComponent<eng::BoxCollider>();
            c.setSize({0.6f, 0.6f});
            c.setTrigger(true);
        }
        for (int i = 0; i < moverCount; ++i) {
            auto& m = scene.createObject("Mover");
            m.setLayer(eng::Layers::byName("Enemy"));
            Vec2 p{x(rng), y(rng)};
            m.transform().setPosition({p.x, p.y, 0});
            m.addComponent<eng::BoxCollider>().setSize({0.8f, 1.6f});
            // A kinematic body is not pulled by gravity, so the boxes stay where moveAll puts
            // them.
            m.addComponent<eng::Rigidbody>().setBodyType(eng::BodyType::Kinematic);
            movers.push_back(&m);
            home.push_back(p);
        }
    }
    // Places each mover relative to its home, so the offset never adds up over a long run. dx goes
    // from 0 to 1.9 in steps of 0.1 and then snaps back: frame 7 gives 0.7, frame 19 gives 1.9,
    // frame 20 gives 0 again.
    void moveAll(int frame) {
        float dx = float(frame % 20) * 0.1f;
        for (size_t i = 0; i < movers.size(); ++i)
            movers[i]->transform().setPosition({home[i].x + dx, home[i].y, 0});
    }
};

struct Ray {
    Vec2 origin, dir;
};
// Uses its own generator, so the rays are the same whatever the level has already drawn from its
// rng. That lets the engine and raw variants be compared ray for ray.
std::vector<Ray> rays(Level& level) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> x(1, Level::W - 1), y(0.5f, Level::H - 1), a(0, 6.2831853f);
    // The size must stay a power of two: the benchmarks wrap their index with & 4095, which turns
    // 4096 back into 0.
    std::vector<Ray> out(4096);
    for (auto& r : out) {
        float t = a(rng);
        // Cosine and sine of one angle give a unit vector, so kRayLength is the true length of the
        // cast.
        r = {{x(rng), y(rng)}, {std::cos(t), std::sin(t)}};
    }
    (void)level;
    return out;
}
constexpr float kRayLength = 5;

void BM_RaycastEngine(benchmark::State& state) {
    Level level(int(state.range(0)));
    auto rs = rays(level);
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = rs[i++ & 4095];
        hits += bool(level.world.raycast(r.origin, r.dir, kRayLength, eng::LayerMask::everything()));
    }
    // Keeps hits in use, so the compiler cannot drop the queries as dead code.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The same ray as a plain Box2D closest-hit ray cast.
void BM_RaycastRawBox2D(benchmark::State& state) {
    Level level(int(state.range(0)));
    auto rs = rays(level);
    // Box2D reports fixtures in no order of distance. Returning frac clips the ray there, so a
    // later report can only be nearer and the last one stored is the closest: after a hit at 0.6,
    // one at 0.2 replaces it and nothing beyond 0.2 is reported.
    struct Closest : b2RayCastCallback {
        b2Fixture* fixture = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
            fixture = f, point = p, normal = n, fraction = frac;
            return frac;
        }
    };
    b2World& w = level.world.box2d();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = rs[i++ & 4095];
        // A fresh callback per ray, because a fixture left from the previous ray would count as a
        // hit.
        Closest cb;
        b2Vec2 p1(r.origin.x, r.origin.y);
        // RayCast takes two end points, not a direction and a length: from (10, 20) along (1, 0)
        // the segment ends at (15, 20).
        w.RayCast(&cb, p1, p1 + kRayLength * b2Vec2(r.dir.x, r.dir.y));
        hits += cb.fixture != nullptr;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

constexpr Vec2 kBox{0.8f, 1.6f};

void BM_OverlapBoxEngine(benchmark::State& state) {
    Level level(int(state.range(0)));
    auto rs = rays(level);
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = rs[i++ & 4095];
        hits += bool(level.world.overlapBox(r.origin, kBox, 0, eng::LayerMask::everything()));
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// AABB query plus an exact shape test per candidate: the raw form of a first-hit box overlap.
void BM_OverlapBoxRawBox2D(benchmark::State& state) {
    Level level(int(state.range(0)));
    auto rs = rays(level);
    b2World& w = level.world.box2d();
    // The broad phase compares enlarged bounding boxes, so a reported fixture may not really touch
    // the box; b2TestOverlap decides. Each child is tested because a chain shape has one per edge.
    // Returning false ends the query at the first real overlap, which need not be the nearest;
    // returning true goes on to the next candidate.
    struct Query : b2QueryCallback {
        b2PolygonShape box;
        b2Transform xf;
        b2Fixture* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            for (int c = 0; c < f->GetShape()->GetChildCount(); ++c)
                if (b2TestOverlap(f->GetShape(), c, &box, 0, f->GetBody()->GetTransform(), xf)) {
                    found = f;
                    return false;
                }
            return true;
        }
    };
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const Ray& r = rs[i++ & 4095];
        Query q;
        // SetAsBox takes half extents, so the 0.8 x 1.6 box is passed as 0.4 and 0.8.
        q.box.SetAsBox(kBox.x / 2, kBox.y / 2);
        q.xf.Set(b2Vec2(r.origin.x, r.origin.y), 0);
        b2AABB aabb;
        // With angle 0 the bounds are just the centre plus and minus the half extents: at (10, 20)
        // they run from (9.6, 19.2) to (10.4, 20.8). A turned box would need wider ones.
        aabb.lowerBound = q.xf.p - b2Vec2(kBox.x / 2, kBox.y / 2);
        aabb.upperBound = q.xf.p + b2Vec2(kBox.x / 2, kBox.y / 2);
        w.QueryAABB(&q, aabb);
        hits += q.found != nullptr;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_TriggerPass(benchmark::State& state) {
    Level level(int(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Moves the boxes outside the timed part, so each pass meets changed positions without
        // their cost being counted.
        level.moveAll(frame++);
        state.ResumeTiming();
        level.world.runTriggerPass();
    }
    // Read once after the loop, so it is the count at the last frame's offset, not an average over
    // the run.
    state.counters["pairs"] = level.world.triggerContactCount();
}

// A whole physics step (rigid-body step, write-back, trigger pass) with the movers moved before it.
void BM_FixedStep(benchmark::State& state) {
    Level level(int(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        level.moveAll(frame++);
        state.ResumeTiming();
        level.world.fixedStep(0.02f);
    }
}

} // namespace

// The argument is the number of movers. Keep it equal for an engine benchmark and its raw partner,
// or they no longer query the same level.
BENCHMARK(BM_RaycastEngine)->Arg(100)->Arg(1000);
BENCHMARK(BM_RaycastRawBox2D)->Arg(100)->Arg(1000);
BENCHMARK(BM_OverlapBoxEngine)->Arg(100)->Arg(1000);
BENCHMARK(BM_OverlapBoxRawBox2D)->Arg(100)->Arg(1000);
BENCHMARK(BM_TriggerPass)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
