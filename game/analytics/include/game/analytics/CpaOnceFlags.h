#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace eng {
class MainThreadQueue;
}

namespace Services::Analytics {

// The once-flags of the counted cost-per-action milestones: the stored int
// "AdjustCpaTracker.Events.<event key>", 1 once the milestone's event was
// kept by the attribution SDK. A milestone sent but not yet kept is pending:
// it is not sent again in this process, and when it never gets kept (the SDK
// was disabled, the process ended first) the next start sends it again.
// Main thread only, except the callbacks handed out by BeginSend.
class CpaOnceFlags : public std::enable_shared_from_this<CpaOnceFlags> {
public:
    static constexpr std::string_view kKeyPrefix = "AdjustCpaTracker.Events.";

    // The queue must outlive every callback handed out; the frame loop's
    // queue in the game.
    explicit CpaOnceFlags(eng::MainThreadQueue& queue);

    // True when the flag is stored or a send is pending.
    bool IsSentOrPending(const std::string& eventKey) const;
    bool IsStored(const std::string& eventKey) const;

    // Marks the key pending and returns the callback for the SDK's "kept"
    // report (any thread): it posts the flag's write to the main-thread
    // queue, which stores 1 and ends the pending state.
    std::function<void()> BeginSend(const std::string& eventKey);

private:
    eng::MainThreadQueue& m_queue;
    std::set<std::string, std::less<>> m_pending;
};

}  // namespace Services::Analytics
