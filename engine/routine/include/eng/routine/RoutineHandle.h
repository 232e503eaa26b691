#pragma once

#include <cstdint>

namespace eng {

class RoutineScheduler;

// A weak reference to a started routine. It reads as not running once the
// routine ended or was stopped, even after its slot is reused by a later
// routine (generation-checked). A default handle names no routine. A handle
// must not outlive its scheduler (RoutineScheduler::Main() lives until exit).
// Main thread only.
class RoutineHandle {
public:
    RoutineHandle() = default;

    bool IsRunning() const;
    // Same as RoutineScheduler::Stop(handle) on the scheduler that started it.
    void Stop() const;
    bool IsNull() const { return m_scheduler == nullptr; }

    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* scheduler, std::uint32_t index, std::uint32_t generation)
        : m_scheduler(scheduler), m_index(index), m_generation(generation)
    {
    }

    RoutineScheduler* m_scheduler = nullptr;
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

}  // namespace eng
