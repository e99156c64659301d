// The engine's own cost per frame: dispatching per-frame hooks to many objects, and spawning and
// destroying copies of a template tree.
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/scene/TypeBuilder.h"

#include <benchmark/benchmark.h>

namespace {

// The least a component can do each frame, so what is measured is the dispatch around it.
class Spinner : public eng::Component {
    ENG_COMPONENT(Spinner)
    float angle = 0;
    float speed = 90;
    void update() override { angle += speed * eng::Time::deltaTime(); }
};
void Spinner::describe(eng::TypeBuilder<Spinner>& t) { t.field("speed", &Spinner::speed); }
ENG_REGISTER_COMPONENT(Spinner)

class Target : public eng::Component {
    ENG_COMPONENT(Target)
    eng::Ref<eng::SceneObject> other;
};
void Target::describe(eng::TypeBuilder<Target>& t) { t.field("other", &Target::other); }
ENG_REGISTER_COMPONENT(Target)

void FrameDispatch(benchmark::State& state) {
    eng::Engine engine;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) engine.activeScene().createObject("o").addComponent<Spinner>();
    engine.tick(1.0f / 60.0f);
    for (auto _ : state) engine.tick(1.0f / 60.0f);
    state.counters["ns_per_object"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameDispatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void SpawnAndDestroyTemplate(benchmark::State& state) {
    eng::Engine engine;
    eng::SceneObject& root = engine.templates().create("Enemy");
    root.addComponent<Spinner>();
    eng::SceneObject* previous = &root;
    for (int i = 1; i < 20; ++i) {
        eng::SceneObject& child = engine.templates().scene().createObject("part", i % 4 == 0 ? &root : previous);
        child.addComponent<Spinner>();
        child.addComponent<Target>().other = previous; // references into the tree are re-pointed
        previous = &child;
    }
    for (auto _ : state) {
        eng::SceneObject* copy = engine.spawn(root, {1, 2, 0}, 0);
        engine.destroy(*copy);
        engine.tick(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(SpawnAndDestroyTemplate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
