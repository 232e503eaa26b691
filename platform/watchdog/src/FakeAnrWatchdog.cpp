/*
 * Plays back a scripted start result and passes a stall straight to the listener, with no thread
 * or clock.
 */
#include "platform/watchdog/FakeAnrWatchdog.h"

#include <stdexcept>

namespace Platform {

bool FakeAnrWatchdog::Initialize(int timeoutMilliseconds)
{
    // Recorded before the throw, so failed starts are listed too.
    initializedWith.push_back(timeoutMilliseconds);
    if (answer == Answer::Throw) {
        throw std::runtime_error(throwMessage);
    }
    return answer == Answer::True;
}

void FakeAnrWatchdog::ReportStall(const AnrStall& stall) const
{
    if (m_listener) {
        m_listener(stall);
    }
}

}  // namespace Platform
