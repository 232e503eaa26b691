#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class World;
class RoutineScheduler;
class TweenManager;
class MainThreadQueue;

// Points of the frame where other engine layers (input, physics, rendering,
// UI) plug in without the loop knowing them.
enum class FramePhase {
    Input,            // first: poll the window or play scripted input
    BeforeFixedTick,  // each physics tick, before the components' FixedUpdate
    AfterFixedTick,   // each physics tick, after FixedUpdate (e.g. automatic physics stepping)
    AfterUpdate,      // after Update, before routines and tweens
    AfterLateUpdate,  // after LateUpdate and before scene loads (layout, animation sampling)
    Render,           // last: draw (the null back end draws nothing)
};

// The deterministic frame loop, the same for the window and for tests. One
// frame (RunFrame) is, in order:
//   Input hooks; main-thread completions (web, assets, SDK callbacks);
//   Start of new components;
//   physics ticks from an accumulator of scaled time: for each tick
//     BeforeFixedTick hooks, FixedUpdate, AfterFixedTick hooks, routines
//     waiting for a physics step, fixed-step tweens;
//   Start of components created during the ticks; Update; AfterUpdate hooks;
//   routines; tweens in game time and real time; LateUpdate;
//   AfterLateUpdate hooks; scene loads; deferred destruction; Render hooks.
// The physics tick is kFixedStep seconds of real time and follows the time
// scale: Time::fixedDeltaTime = kFixedStep * timeScale of game time.
class Engine {
public:
    static constexpr float kFixedStep = 0.02f;
    // A frame never accounts for more than this much real time (a long stall
    // does not run hundreds of physics ticks at once).
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    Engine(World& world, RoutineScheduler& routines, TweenManager& tweens, MainThreadQueue& queue);
    // The engine over the process-wide world, scheduler, tweens and queue.
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running the loop (set by the constructor, cleared by
    // the destructor).
    static Engine* Current();

    using Hook = std::function<void()>;
    // Hooks of one phase run in ascending order, then in the order added.
    std::uint64_t AddHook(FramePhase phase, Hook hook, int order = 0);
    void RemoveHook(std::uint64_t id);

    // Runs one frame that took realDeltaSeconds of real time.
    void RunFrame(double realDeltaSeconds);
    // Runs n frames of the given real duration each (tests and headless runs).
    void RunFrames(int n, double realDeltaSeconds = 1.0 / 60.0);
    // Runs frames until the predicate holds or maxFrames ran; returns whether it held.
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames,
                  double realDeltaSeconds = 1.0 / 60.0);

    void SetTimeScale(float scale);
    // Frames per second the window front end aims at; headless runs ignore it.
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }
    int targetFrameRate() const { return m_targetFrameRate; }

    World& world() { return m_world; }
    RoutineScheduler& routines() { return m_routines; }
    TweenManager& tweens() { return m_tweens; }

    // Physics ticks taken in the last frame (0 when the accumulator had less than a tick).
    int lastFrameTicks() const { return m_lastFrameTicks; }

private:
    struct HookEntry {
        std::uint64_t id;
        FramePhase phase;
        int order;
        Hook hook;
    };
    void RunHooks(FramePhase phase);

    World& m_world;
    RoutineScheduler& m_routines;
    TweenManager& m_tweens;
    MainThreadQueue& m_queue;
    std::vector<HookEntry> m_hooks;
    std::uint64_t m_nextHookId = 1;
    double m_accumulator = 0.0;
    int m_targetFrameRate = 60;
    int m_lastFrameTicks = 0;
    Engine* m_previous = nullptr;
};

}  // namespace eng
