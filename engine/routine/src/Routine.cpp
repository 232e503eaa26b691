/*
 * Holds a coroutine frame with one owner: a move leaves the source empty, and the destructor frees
 * a frame that was never released. After Release, destroying the frame is the caller's job.
 */
#include "eng/routine/Routine.h"

#include <utility>

namespace eng {

Routine::Routine(Routine&& other) noexcept : m_coroutine(std::exchange(other.m_coroutine, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other) {
        if (m_coroutine) {
            m_coroutine.destroy();
        }
        m_coroutine = std::exchange(other.m_coroutine, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (m_coroutine) {
        m_coroutine.destroy();
    }
}

std::coroutine_handle<RoutinePromise> Routine::Release()
{
    return std::exchange(m_coroutine, {});
}

}  // namespace eng
