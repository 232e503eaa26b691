// A shipped level played headless by its recorded replay (tests/replays)
// inside the whole game, UI and animations running: the time of a frame, and
// the allocations (operator new and the C allocation functions) of each
// steady frame, from one second after the level is set up to its outcome,
// the outcome's frame left out. One level per run, since the game boots once
// per process:
//     level_play_bench --level=Level_7
// --trace prints the call stacks of the allocations of the steady frames.
// With --window the game draws with OpenGL into a hidden 540 x 960 window
// (Mesa's llvmpipe in CI: LP_NUM_THREADS sets its threads), so the frame
// times are the window's; the allocations then include the driver's.
// The busiest shipped levels by balls and bodies are Level_48, Level_72,
// Level_68, Level_7, Bonus_Level_2 and Level_26.

#include "AllocationCounter.h"
#include "LevelReplay.h"

#include "eng/core/Log.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kFramesPerSecond = 60;
std::string g_level = "Level_7";
bool g_window = false;
// --trace: the call stacks of the allocations from the first steady frame on.
bool g_trace = false;

struct FrameRecord {
    long allocations = 0;
    long mallocFamily = 0;
    double seconds = 0.0;
};

void BM_LevelPlay(benchmark::State& state)
{
    eng::Log::SetStderrEnabled(false);
    std::string error;
    const auto replay =
        pbtest::Replay::Load(std::string(PINBLOOM_REPLAYS_DIR) + "/" + g_level + ".json", error);
    if (!replay) {
        state.SkipWithError(("no replay: " + error).c_str());
        return;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pinbloom-level-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    pbtest::PlayOptions options;
    options.dataFolder = data;
    eng::Window window;
    if (g_window) {
        eng::WindowOptions open;
        open.allowOffscreen = true;
        open.hidden = true;
        open.width = 540;
        open.height = 960;
        open.resizable = false;
        open.vsync = false;
        if (!window.Open(open)) {
            state.SkipWithError("no OpenGL 3.3 context");
            return;
        }
        options.screen = &window;
    }
    // Frame n's record holds what the game did in frame n: from the moment
    // the replay has given the frame's inputs to the start of frame n + 1
    // (the replay's own work of reading and aiming its inputs left out).
    std::vector<FrameRecord> frames;
    frames.reserve(20000);
    long lastAllocations = 0;
    long lastMalloc = 0;
    auto lastStart = std::chrono::steady_clock::now();
    options.onFrame = [&](int frame) {
        const auto now = std::chrono::steady_clock::now();
        const long allocations = pbtest::AllocationCount();
        const long mallocFamily = pbtest::MallocFamilyCount();
        pbtest::SetAllocationTracing(false);
        if (frame == 0 && g_window) {
            // As the window shows them: every frame presented (which waits for the driver).
            eng::RenderSystem::Current()->SetPresent(true);
        }
        if (frame > 0 && frames.size() < frames.capacity()) {
            frames.push_back({allocations - lastAllocations, mallocFamily - lastMalloc,
                              std::chrono::duration<double>(now - lastStart).count()});
        }
    };
    options.onInputsGiven = [&](int frame) {
        pbtest::SetAllocationTraceTag(frame);
        if (g_trace && frame >= kFramesPerSecond) {
            pbtest::SetAllocationTracing(true);
        }
        lastAllocations = pbtest::AllocationCount();
        lastMalloc = pbtest::MallocFamilyCount();
        lastStart = std::chrono::steady_clock::now();
    };
    pbtest::ReplayResult result;
    for (auto _ : state) {
        result = pbtest::PlayReplay(*replay, options);
    }
    pbtest::SetAllocationTracing(false);
    window.Close();
    std::filesystem::remove_all(data);
    if (!result.levelBuilt || !result.Meets(*replay)) {
        state.SkipWithError(("the replay did not play: " + result.outcome).c_str());
        return;
    }
    const auto outcome =
        std::min(frames.size(), static_cast<std::size_t>(std::lround(result.seconds * kFramesPerSecond)));
    long allocations = 0;
    long mallocFamily = 0;
    long allocatingFrames = 0;
    std::vector<double> times;
    for (std::size_t f = kFramesPerSecond; f < outcome; ++f) {
        allocations += frames[f].allocations;
        mallocFamily += frames[f].mallocFamily;
        allocatingFrames += frames[f].allocations != 0 ? 1 : 0;
        times.push_back(frames[f].seconds);
    }
    // The longest frame from one second in to the end of the recording, the
    // outcome and the screens after it included (the goal: none over 33 ms
    // in the window).
    double longest = 0.0;
    std::size_t longestFrame = 0;
    for (std::size_t f = kFramesPerSecond; f < frames.size(); ++f) {
        if (frames[f].seconds > longest) {
            longest = frames[f].seconds;
            longestFrame = f;
        }
    }
    state.counters["frame_ms_max"] = longest * 1e3;
    const auto steady = static_cast<double>(times.size());
    std::sort(times.begin(), times.end());
    state.counters["steady_frames"] = steady;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / steady;
    state.counters["malloc_family_per_frame"] = static_cast<double>(mallocFamily) / steady;
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["frame_ms_median"] = times.empty() ? 0.0 : times[times.size() / 2] * 1e3;
    state.counters["frame_ms_p95"] = times.empty() ? 0.0 : times[times.size() * 95 / 100] * 1e3;
    std::printf(
        "%s%s: frame median %.2f ms, p95 %.2f ms (goal in the window: median < 8 ms, p95 < 16 ms at 4 "
        "threads)\n",
        g_level.c_str(), g_window ? " in the window" : " headless",
        times.empty() ? 0.0 : times[times.size() / 2] * 1e3,
        times.empty() ? 0.0 : times[times.size() * 95 / 100] * 1e3);
    std::printf(
        "%s: longest frame %.2f ms (frame %zu; the outcome at frame %zu; goal in the window: 33 ms)\n",
        g_level.c_str(), longest * 1e3, longestFrame, outcome);
    std::printf(
        "%s: %.3f allocations per steady frame (goal 0; %.3f through the C functions%s), "
        "%ld of %zu frames allocate\n",
        g_level.c_str(), static_cast<double>(allocations) / steady,
        static_cast<double>(mallocFamily) / steady,
        pbtest::MallocFamilyCounted() ? "" : ", not counted in this build", allocatingFrames, times.size());
    if (g_trace) {
        pbtest::PrintAllocationTraces(400, static_cast<long>(outcome));
    }
    if (std::getenv("PINBLOOM_BENCH_FRAMES") != nullptr) {
        for (std::size_t f = kFramesPerSecond; f < outcome; ++f) {
            if (frames[f].allocations != 0) {
                std::printf("  frame %zu: %ld (%ld C)\n", f, frames[f].allocations, frames[f].mallocFamily);
            }
        }
    }
}
BENCHMARK(BM_LevelPlay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--level=", 8) == 0) {
            g_level = argv[i] + 8;
        } else if (std::strcmp(argv[i], "--window") == 0) {
            g_window = true;
        } else if (std::strcmp(argv[i], "--trace") == 0) {
            g_trace = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
