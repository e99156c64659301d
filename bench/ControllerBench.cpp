// Controller2D.Move for 10, 100 and 1,000 boxes walking and jumping over a level of 10,000 tiles
// (5 rows of ground, 5,000 tiles of floating one-way platforms), one frame of every box per
// iteration. Goal: 1,000 boxes under 2 ms a frame on one core, and the cost of one Move at 1,000
// boxes at most 1.5 times its cost at 10.
#include "physics/Controller2D.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TileGeometry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

#include "BenchLevel.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using eng::Vec2;
using eng::Vec3;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kGravity = -30;
constexpr float kWalkSpeed = 4;
constexpr float kJumpSpeed = 12;

struct Walker {
    Controller2D* controller;
    Vec3 velocity;
    float direction;
};

struct Level {
    eng::Engine engine;
    eng::PhysicsWorld world{engine};
    std::vector<Walker> walkers;
    std::mt19937 rng{12345};
    static constexpr int W = bench::kLevelWidth, H = bench::kLevelHeight;

    explicit Level(int count) {
        eng::TileGeometry::Grid g = bench::benchLevelGrid(2, rng);
        auto& scene = engine.activeScene();
        auto& solid = scene.createObject("Ground");
        solid.setLayer(eng::Layers::byName("Ground"));
        auto& through = scene.createObject("Through");
        through.setLayer(eng::Layers::byName("Platform"));
        through.setTag("Through");
        eng::TileGeometry tiles;
        tiles.setShape(2, eng::TileShape{eng::TileShape::Kind::OneWay, {}});
        tiles.build(g, solid, through);

        const eng::LayerMask mask = eng::Layers::mask({"Ground", "Platform"});
        std::uniform_real_distribution<float> x(2, W - 2), y(6, H - 2);
        for (int i = 0; i < count; ++i) {
            auto& o = scene.createObject("Walker");
            o.setLayer(eng::Layers::byName("Enemy"));
            o.transform().setPosition({x(rng), y(rng), 0});
            o.addComponent<eng::BoxCollider>().setSize({0.8f, 1.6f});
            o.addComponent<eng::Rigidbody>().setBodyType(eng::BodyType::Kinematic);
            auto& c = o.addComponent<Controller2D>();
            c.collisionMask = mask;
            c.collisionMaskHorizontal = mask;
            walkers.push_back({&c, {}, i % 2 ? 1.0f : -1.0f});
        }
    }

    // One frame of every walker, as a ground enemy moves itself: turn at walls and at the level's
    // ends, sometimes jump from the ground, fall, move.
    void frame() {
        std::uniform_int_distribution<int> jump(0, 59);
        for (Walker& w : walkers) {
            const CollisionInfo& k = w.controller->collisions;
            const float px = w.controller->gameObject().transform().position().x;
            if ((w.direction > 0 && (k.right || px > W - 2)) || (w.direction < 0 && (k.left || px < 2)))
                w.direction = -w.direction;
            if (k.above || k.below) w.velocity.y = 0;
            if (k.below && jump(rng) == 0) w.velocity.y = kJumpSpeed;
            w.velocity.x = w.direction * kWalkSpeed;
            w.velocity.y += kGravity * kDt;
            w.controller->Move(w.velocity * kDt, Vec2{w.direction, 0}, false, false);
        }
    }
};

void BM_Controller2DMove(benchmark::State& state) {
    Level level(int(state.range(0)));
    for (int i = 0; i < 120; ++i) level.frame(); // land everyone first
    for (auto _ : state) level.frame();
    const auto moves = int64_t(state.iterations()) * state.range(0);
    state.SetItemsProcessed(moves);
    // Seconds per move, scaled to nanoseconds.
    state.counters["ns_per_move"] = benchmark::Counter(double(moves) * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One short downward ray of the engine from the ground, in the same level: what each of the nine or
// ten rays of a Move costs at least.
void BM_EngineRay(benchmark::State& state) {
    Level level(int(state.range(0)));
    for (int i = 0; i < 120; ++i) level.frame();
    const eng::LayerMask mask = eng::Layers::mask({"Ground", "Platform"});
    float x = 100;
    int hits = 0;
    for (auto _ : state) {
        x = x > 900 ? 100 : x + 0.37f;
        hits += bool(level.world.raycast({x, 5.015f}, {0, -1}, 0.03f, mask));
    }
    benchmark::DoNotOptimize(hits);
}

} // namespace

BENCHMARK(BM_EngineRay)->Arg(10)->Arg(1000);
BENCHMARK(BM_Controller2DMove)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
