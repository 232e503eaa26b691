// A frame of the whole game after start-up (the loader done, the first scene
// state entered, every service running on recording stand-ins), and how many
// allocations a steady frame makes.

#include "eng/application/Application.h"
#include "eng/core/Log.h"

#include "AllocationCounter.h"
#include "GameBootScenario.h"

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
    pbtest::GameBootScenario::Options options;
    options.dataFolder = data;
    options.seed = 1;
    {
        pbtest::GameBootScenario scenario(options);
        if (!scenario.Start()) {
            state.SkipWithError("the application did not start");
            return;
        }
        scenario.RunFrames(600);
        eng::Application& app = scenario.app();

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
        scenario.Stop();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_GameFrameAfterStartUp)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
