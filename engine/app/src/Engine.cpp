/*
 * Advances the game one frame at a time: it publishes the clock values, then runs input, queued
 * work, physics ticks, updates, routines, tweens, scene loads, destruction and rendering in a
 * fixed order. Hooks run at set points between those steps. The world, scheduler, tween manager
 * and queue come from the caller by reference and must outlive the engine. The clock is static
 * state shared by the process, and building an engine resets it.
 */
#include "eng/app/Engine.h"

#include "eng/core/MainThreadQueue.h"
#include "eng/core/Time.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <algorithm>

namespace eng {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(World& world, RoutineScheduler& routines, TweenManager& tweens, MainThreadQueue& queue)
    : m_world(world), m_routines(routines), m_tweens(tweens), m_queue(queue), m_previous(g_current)
{
    // m_previous was read in the initializer list, before this assignment, so engines nest like a
    // stack. Destroy them in reverse order of construction, so that each one hands back an engine
    // that still exists.
    g_current = this;
    m_world.SetRoutineScheduler(routines);
    Time::Reset();
}

Engine::Engine()
    : Engine(World::Main(), RoutineScheduler::Main(), TweenManager::Main(), MainThreadQueue::Main())
{
}

Engine::~Engine()
{
    if (g_current == this) {
        g_current = m_previous;
    }
}

Engine* Engine::Current()
{
    return g_current;
}

std::uint64_t Engine::AddHook(FramePhase phase, Hook hook, int order)
{
    const std::uint64_t id = m_nextHookId++;
    HookEntry entry{id, phase, order, std::move(hook)};
    // Keep phase, then order, then insertion: insert after the last entry that sorts before or equal.
    auto at =
        std::upper_bound(m_hooks.begin(), m_hooks.end(), entry, [](const HookEntry& a, const HookEntry& b) {
            // Entries with equal phase and order compare as equivalent, and upper_bound lands
            // behind them: with orders 0, 0, 5 in one phase, a new 0 goes to index 2.
            return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
        });
    m_hooks.insert(at, std::move(entry));
    return id;
}

void Engine::RemoveHook(std::uint64_t id)
{
    std::erase_if(m_hooks, [id](const HookEntry& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase)
{
    // Index loop: a hook may add or remove hooks; those take effect from the next pass.
    for (std::size_t i = 0; i < m_hooks.size(); ++i) {
        if (m_hooks[i].phase == phase) {
            m_hooks[i].hook();
        }
    }
}

void Engine::SetTimeScale(float scale)
{
    // A negative scale becomes 0, and so does NaN, because std::max returns its first argument
    // when the comparison is false.
    Time::timeScale = std::max(0.0f, scale);
}

void Engine::RunFrame(double realDeltaSeconds)
{
    // The cap keeps a long stall from demanding a burst of physics ticks. realtimeSinceStartup
    // takes the uncapped duration, so it can run ahead of unscaledTime.
    const double real = std::clamp(realDeltaSeconds, 0.0, static_cast<double>(kMaximumDeltaTime));
    Time::realtimeSinceStartup += realDeltaSeconds > 0 ? realDeltaSeconds : 0.0;
    Time::unscaledDeltaTime = static_cast<float>(real);
    Time::unscaledTime += real;
    Time::deltaTime = static_cast<float>(real * Time::timeScale);
    Time::fixedDeltaTime = kFixedStep * Time::timeScale;
    ++Time::frameCount;

    RunHooks(FramePhase::Input);
    m_queue.Drain();
    m_world.RunStart();

    // Physics ticks: the accumulator holds scaled time and a tick is the fixed
    // step scaled the same way, so the tick rate per real second stays fixed.
    m_accumulator += real * Time::timeScale;
    m_lastFrameTicks = 0;
    // Each tick overwrites Time::time with the fixed time, so the frame's own time is worked out
    // first and put back after the loop.
    const double frameTime = Time::time + Time::deltaTime;
    if (Time::fixedDeltaTime > 0.0f) {
        const double step = Time::fixedDeltaTime;
        // The small tolerance absorbs rounding, so a sum that should equal one step is not held
        // back a frame. With a step of 0.02, a frame of 0.05 runs two ticks and leaves 0.01; the
        // next such frame runs three.
        while (m_accumulator + 1e-9 >= step) {
            m_accumulator -= step;
            ++m_lastFrameTicks;
            Time::fixedTime += step;
            Time::time = Time::fixedTime;
            Time::inFixedStep = true;
            RunHooks(FramePhase::BeforeFixedTick);
            m_world.RunFixedUpdate();
            RunHooks(FramePhase::AfterFixedTick);
            m_routines.ResumePhysicsStep();
            m_tweens.Update(UpdateKind::Fixed, Time::fixedDeltaTime);
            Time::inFixedStep = false;
        }
    } else {
        // At time scale 0 the step is 0 and the loop above would never end. Any leftover time is
        // dropped.
        m_accumulator = 0.0;
    }
    Time::time = frameTime;

    // Run again because the ticks may have created components that have to start before their
    // first update.
    m_world.RunStart();
    m_world.RunUpdate();
    RunHooks(FramePhase::AfterUpdate);
    m_routines.ResumeFrame();
    m_tweens.Update(UpdateKind::Scaled, Time::deltaTime);
    m_tweens.Update(UpdateKind::Unscaled, Time::unscaledDeltaTime);
    m_world.RunLateUpdate();
    RunHooks(FramePhase::AfterLateUpdate);
    // Loads and destruction wait until the update passes are over, and come before the render
    // hooks, which therefore see the world after both.
    m_world.RunSceneLoads();
    m_world.RunDestroy();
    RunHooks(FramePhase::Render);
}

void Engine::RunFrames(int n, double realDeltaSeconds)
{
    for (int i = 0; i < n; ++i) {
        RunFrame(realDeltaSeconds);
    }
}

bool Engine::RunUntil(const std::function<bool()>& predicate, int maxFrames, double realDeltaSeconds)
{
    // The predicate is checked before each frame and once more after the last, so it can be called
    // maxFrames + 1 times. If it holds at the start, no frame runs.
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) {
            return true;
        }
        RunFrame(realDeltaSeconds);
    }
    return predicate();
}

}  // namespace eng
