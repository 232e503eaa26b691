#include "eng/routine/RoutinePromise.h"

#include "eng/core/Log.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineScheduler.h"

#include <exception>
#include <string>

namespace eng {

Routine RoutinePromise::get_return_object() noexcept
{
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

void RoutinePromise::unhandled_exception() const
{
    std::string what;
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "an exception that is not a std::exception";
    }
    const std::string who = m_scheduler != nullptr ? m_scheduler->Describe(m_index) : std::string("routine");
    LogError("routine", Str(who, " ended by an exception: ", what));
}

WaitRoutine RoutinePromise::await_transform(Routine&& nested)
{
    return WaitRoutine(m_scheduler->StartNested(std::move(nested), m_index));
}

bool RoutinePromise::Await(const RoutineWait& wait)
{
    return m_scheduler->Await(m_index, wait);
}

}  // namespace eng
