#pragma once

#include "platform/watchdog/IAnrWatchdogPlugin.h"

#include <string>
#include <vector>

namespace Platform {

// The watchdog for tests: answers Initialize as scripted and reports a stall
// when the test says so, on the test's thread.
class FakeAnrWatchdog : public IAnrWatchdogPlugin {
public:
    enum class Answer { False, True, Throw };

    bool Initialize(int timeoutMilliseconds) override;
    void SetStallListener(StallListener listener) override { m_listener = std::move(listener); }

    // Calls the listener as the watchdog thread would.
    void ReportStall(const AnrStall& stall) const;
    // The main loop's heartbeat, counted (the desktop watchdog's Heartbeat).
    void Heartbeat() { ++heartbeats; }

    Answer answer = Answer::False;
    // The message of the exception Initialize throws with Answer::Throw.
    std::string throwMessage = "watchdog plugin not available";
    std::vector<int> initializedWith;
    int heartbeats = 0;

private:
    StallListener m_listener;
};

}  // namespace Platform
