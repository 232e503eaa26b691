/*
 * Plays a support SDK that answers from its own thread. Calls record their arguments and may queue
 * an event; the worker in Run takes events from the front of the queue and calls the listener with
 * the mutex released. One condition variable serves the worker, SetEventListener and
 * WaitUntilDelivered, so changes are announced with notify_all. A test typically sets a listener,
 * makes calls, then waits for delivery before checking results.
 */
#include "platform/support/FakeSupportDesk.h"

namespace Platform {

// The thread starts here and uses the other members at once, which works because m_worker is
// declared last and so constructed last.
FakeSupportDesk::FakeSupportDesk() : m_worker([this] { Run(); }) {}

FakeSupportDesk::~FakeSupportDesk()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // A listener call already running finishes before join returns, so what it uses must live
    // until then.
    m_worker.join();
}

void FakeSupportDesk::Install(std::string_view platformId, std::string_view domain,
                              const nlohmann::json& config)
{
    std::lock_guard lock(m_mutex);
    m_installs.push_back({std::string(platformId), std::string(domain), config});
}

// Once this returns, the old listener is neither running nor called again. It must not be called
// from inside a listener: m_delivering stays true until that listener returns, so the wait would
// not end.
void FakeSupportDesk::SetEventListener(EventListener onEvent,
                                       AuthenticationFailureListener onAuthenticationFailed)
{
    std::unique_lock lock(m_mutex);
    // A listener being called finishes before it is replaced.
    m_changed.wait(lock, [this] { return !m_delivering; });
    m_onEvent = std::move(onEvent);
    m_onAuthenticationFailed = std::move(onAuthenticationFailed);
}

void FakeSupportDesk::RequestUnreadMessageCount(bool)
{
    std::lock_guard lock(m_mutex);
    ++m_requests;
    if (m_answer) {
        // The count is copied into the event now, so a later AnswerUnreadCountWith does not alter
        // answers already queued.
        m_pending.push_back({false, "receivedUnreadMessageCount", {{"count", *m_answer}}});
        m_changed.notify_all();
    }
}

void FakeSupportDesk::ShowFaqs(const nlohmann::json& options)
{
    std::lock_guard lock(m_mutex);
    m_faqOptions.push_back(options);
    // Queued under the same lock as the options, so a listener that sees this event can already
    // find them in FaqOptions.
    m_pending.push_back({false, "widgetToggle", {{"visible", true}}});
    m_changed.notify_all();
}

void FakeSupportDesk::ShowConversation(const nlohmann::json& options)
{
    std::lock_guard lock(m_mutex);
    m_conversationOptions.push_back(options);
    m_pending.push_back({false, "widgetToggle", {{"visible", true}}});
    m_changed.notify_all();
}

void FakeSupportDesk::AnswerUnreadCountWith(std::optional<std::int64_t> count)
{
    std::lock_guard lock(m_mutex);
    m_answer = count;
}

void FakeSupportDesk::Deliver(std::string eventName, nlohmann::json eventData)
{
    std::lock_guard lock(m_mutex);
    m_pending.push_back({false, std::move(eventName), std::move(eventData)});
    m_changed.notify_all();
}

void FakeSupportDesk::DeliverAuthenticationFailure(std::string reason)
{
    std::lock_guard lock(m_mutex);
    // A failure has no data object; its reason travels in the name field, and Run passes it to the
    // failure listener.
    m_pending.push_back({true, std::move(reason), nullptr});
    m_changed.notify_all();
}

bool FakeSupportDesk::WaitUntilDelivered(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough: the last event has left it while its listener still runs,
    // which m_delivering shows.
    return m_changed.wait_for(lock, timeout, [this] { return m_pending.empty() && !m_delivering; });
}

// The word struct is needed because the method Install hides the type of the same name.
std::vector<struct FakeSupportDesk::Install> FakeSupportDesk::Installs() const
{
    std::lock_guard lock(m_mutex);
    return m_installs;
}

int FakeSupportDesk::UnreadCountRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<nlohmann::json> FakeSupportDesk::FaqOptions() const
{
    std::lock_guard lock(m_mutex);
    return m_faqOptions;
}

std::vector<nlohmann::json> FakeSupportDesk::ConversationOptions() const
{
    std::lock_guard lock(m_mutex);
    return m_conversationOptions;
}

void FakeSupportDesk::Run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stop || !m_pending.empty(); });
        // Stop is checked before the queue, so destruction does not wait for remaining events.
        if (m_stop) {
            return;
        }
        Pending next = std::move(m_pending.front());
        m_pending.pop_front();
        // Set before the lock is released; otherwise a waiter could see an empty queue and think
        // delivery was over.
        m_delivering = true;
        EventListener onEvent = m_onEvent;
        AuthenticationFailureListener onFailure = m_onAuthenticationFailed;
        // Released so that the listener can call recording methods such as ShowFaqs, which take
        // this mutex.
        lock.unlock();
        if (next.authenticationFailure) {
            if (onFailure) {
                onFailure(next.name);
            }
        } else if (onEvent) {
            onEvent(next.name, next.data);
        }
        lock.lock();
        m_delivering = false;
        m_changed.notify_all();
    }
}

}  // namespace Platform
