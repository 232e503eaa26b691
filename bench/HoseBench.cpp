// A physics tick of the hose fixture level (game/mechanisms/test/fixtures)
// while handle B is dragged round a circle, so that every tick the hose
// re-measures its curve, moves its 8 inner segments, re-stretches its 18 wall
// pieces and rewrites its strip mesh; beside the same level with the hose
// switched off (the rest: two 2D steps, the handles, the floor). Counts the
// allocations of the timed ticks (the aim: none).

#include "GameRegistration.h"

#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/hose/Hose.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

const eng::ComponentRegistry& Types()
{
    static const eng::ComponentRegistry registry = [] {
        eng::ComponentRegistry r;
        RegisterGameComponentTypes(r);
        return r;
    }();
    return registry;
}

eng::SceneObject* Find(eng::SceneObject& root, const std::string& name)
{
    if (root.name() == name) {
        return &root;
    }
    for (eng::Transform* child : root.transform().children()) {
        if (eng::SceneObject* found = Find(child->gameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

void HoseTick(benchmark::State& state, bool hoseOn)
{
    eng::Log::SetStderrEnabled(false);
    eng::Engine engine;
    eng::World& world = engine.world();
    Game::Mechanisms::LayersController::InstallLayerNames(world);
    eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
    const auto hook = engine.AddHook(eng::FramePhase::AfterFixedTick, [] {
        eng::Physics2D::Main().Simulate(eng::Time::fixedDeltaTime);
        eng::Physics2D::Main().Simulate(eng::Time::fixedDeltaTime);
    });
    std::ifstream in(std::string(PINBLOOM_FIXTURES_DIR) + "/hose_level.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    world.SetComponentRegistry(Types());
    const auto prefab = eng::Prefab::Load(text.str(), "hose_level.json", world, Types(), &error);
    if (prefab == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    eng::SceneObject& level = *prefab->Instantiate();
    auto* hose = Find(level, "Hose")->GetComponent<Game::Mechanisms::HoseController>();
    auto* handle = Find(level, "HandleB")->GetComponent<Game::Mechanisms::HoseHandleController>();
    engine.RunFrames(5, 0.02);
    hose->SetEnabled(hoseOn);
    // Held by a finger going round a circle of radius 5.5 about handle A.
    handle->rig2D.Get()->SetBodyType(eng::BodyType2D::Kinematic);
    handle->isActive = true;
    float angle = 0.0f;
    const auto drag = [&] {
        angle += 0.02f;
        handle->targetPos = glm::vec2(-2.0f, 4.0f) + 5.5f * glm::vec2(std::sin(angle), -std::cos(angle));
    };
    for (int i = 0; i < 50; ++i) {
        drag();
        engine.RunFrame(0.02);
    }
    const long before = pbtest::AllocationCount();
    for (auto _ : state) {
        drag();
        engine.RunFrame(0.02);
    }
    state.counters["allocs_per_tick"] =
        static_cast<double>(pbtest::AllocationCount() - before) / static_cast<double>(state.iterations());
    engine.RemoveHook(hook);
    world.Clear();
    eng::Physics2D::Main().Simulate(0.0f);
    world.SetComponentRegistry(eng::ComponentRegistry::Main());
}

void BM_HoseLevelTick(benchmark::State& state)
{
    HoseTick(state, true);
}
void BM_HoseLevelTickWithoutHose(benchmark::State& state)
{
    HoseTick(state, false);
}
BENCHMARK(BM_HoseLevelTick);
BENCHMARK(BM_HoseLevelTickWithoutHose);

}  // namespace

BENCHMARK_MAIN();
