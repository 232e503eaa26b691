// A frame of the whole game after start-up (the loader done, the first scene
// state entered, every service running on recording stand-ins), and how many
// allocations a steady frame makes.

#include "app/boot/GameComposition.h"
#include "app/boot/RecordingPlatforms.h"

#include "platform/analytics/DependencyStatus.h"
#include "platform/analytics/RecordingAnalyticsSdk.h"

#include "eng/app/AppPaths.h"
#include "eng/application/Application.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/scene/World.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

void BM_GameFrameAfterStartUp(benchmark::State& state)
{
    eng::Log::SetStderrEnabled(false);
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pinbloom-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    eng::AppPaths::SetReadOnlyDataPath(PINBLOOM_ASSETS_DIR);
    eng::ApplicationOptions options;
    options.headless = true;
    options.dataDir = data.string();
    options.seed = 1;
    {
        eng::Application app(options);
        if (!app.Start()) {
            state.SkipWithError("the application did not start");
            return;
        }
        app.AttachScreen(nullptr);
        Pinbloom::RecordingPlatforms platforms =
            Pinbloom::RecordingPlatforms::Make(eng::MainThreadQueue::Main());
        Platform::RecordingAnalyticsSdk& analyticsCalls = *platforms.analytics;
        Pinbloom::BootOptions boot;
        boot.dataFolder = data;
        boot.packagedConfigFolder = std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config";
        Pinbloom::GameComposition game(boot, std::move(platforms.set));
        game.Boot(eng::World::Main());
        for (int frame = 0; frame < 600; ++frame) {
            app.engine().RunFrame(1.0 / 60.0);
            analyticsCalls.CompleteDependencyCheck(Platform::DependencyStatus::Available);
        }

        // Work done once a second or more rarely (the session clock, the
        // backend's ping) allocates; a frame in between must not.
        long frames = 0;
        long allocatingFrames = 0;
        const long before = pbtest::AllocationCount();
        for (auto _ : state) {
            const long frameStart = pbtest::AllocationCount();
            app.engine().RunFrame(1.0 / 60.0);
            if (pbtest::AllocationCount() != frameStart) {
                ++allocatingFrames;
            }
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            static_cast<double>(pbtest::AllocationCount() - before) / static_cast<double>(frames);
        state.counters["allocating_frames_per_second"] =
            static_cast<double>(allocatingFrames) / (static_cast<double>(frames) / 60.0);
        game.Detach();
        app.Shutdown();
    }
    eng::AppPaths::SetReadOnlyDataPath({});
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_GameFrameAfterStartUp)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
