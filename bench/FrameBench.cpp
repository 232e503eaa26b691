// Cost of one frame of the engine loop with many components, and proof that a
// steady-state frame allocates nothing; and the cost of components that have
// nothing to do each frame.

#include "eng/app/Engine.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public eng::Component {
public:
    ENG_COMPONENT(Spinner)
    void Update() override { angle += 1.0f; }
    void FixedUpdate() override { ++ticks; }
    float angle = 0;
    int ticks = 0;
};

void BM_FramePerThousandComponents(benchmark::State& state)
{
    eng::MainThreadQueue queue;
    eng::RoutineScheduler routines;
    eng::TweenManager tweens;
    eng::World world;
    eng::Engine engine(world, routines, tweens, queue);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count / 10; ++i) {
        eng::SceneObject& parent = world.CreateObject("parent");
        for (int k = 0; k < 10; ++k) {
            world.CreateObject("child", &parent.transform()).AddComponent<Spinner>();
        }
    }
    engine.RunFrames(3);  // Start runs and lists settle
    const long before = pbtest::AllocationCount();
    for (auto _ : state) {
        engine.RunFrame(1.0 / 60.0);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(pbtest::AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["components"] = count;
}
BENCHMARK(BM_FramePerThousandComponents)->Arg(1000)->Arg(10000);

// Components with no per-frame work (most of a level's: colliders, renderers,
// markers) beside 1,000 that update: they should cost nothing per frame.
class Marker : public eng::Component {
public:
    ENG_COMPONENT(Marker)
    int value = 0;
};

void BM_FrameWithIdleComponents(benchmark::State& state)
{
    eng::MainThreadQueue queue;
    eng::RoutineScheduler routines;
    eng::TweenManager tweens;
    eng::World world;
    eng::Engine engine(world, routines, tweens, queue);
    const int idle = static_cast<int>(state.range(0));
    for (int i = 0; i < 1000; ++i) {
        world.CreateObject("spinner").AddComponent<Spinner>();
    }
    for (int i = 0; i < idle; ++i) {
        world.CreateObject("marker").AddComponent<Marker>();
    }
    engine.RunFrames(3);
    for (auto _ : state) {
        engine.RunFrame(1.0 / 60.0);
    }
    state.counters["idle_components"] = idle;
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(0)->Arg(9000);

}  // namespace

BENCHMARK_MAIN();
