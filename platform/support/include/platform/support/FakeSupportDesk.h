#pragma once

#include "platform/support/ISupportDeskSdk.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

// The support desk for tests. Events (scripted answers to unread-count
// requests, and whatever the test delivers) reach the listener from the
// fake's own worker thread, as a real SDK's may. Calls are recorded. All
// members are thread-safe.
class FakeSupportDesk : public ISupportDeskSdk {
public:
    struct Install {
        std::string platformId;
        std::string domain;
        nlohmann::json config;
    };

    FakeSupportDesk();
    // Stops the worker; undelivered events are dropped.
    ~FakeSupportDesk() override;
    FakeSupportDesk(const FakeSupportDesk&) = delete;
    FakeSupportDesk& operator=(const FakeSupportDesk&) = delete;

    void Install(std::string_view platformId, std::string_view domain, const nlohmann::json& config) override;
    void SetEventListener(EventListener onEvent,
                          AuthenticationFailureListener onAuthenticationFailed) override;
    void RequestUnreadMessageCount(bool fetchFromServer) override;
    void ShowFaqs(const nlohmann::json& options) override;
    void ShowConversation(const nlohmann::json& options) override;

    // Each later unread-count request is answered with this count; none
    // leaves requests unanswered.
    void AnswerUnreadCountWith(std::optional<std::int64_t> count);
    // Queues an event for the worker thread.
    void Deliver(std::string eventName, nlohmann::json eventData);
    void DeliverAuthenticationFailure(std::string reason);
    // Waits until the worker has delivered everything queued; false on time-out.
    bool WaitUntilDelivered(std::chrono::milliseconds timeout);

    std::vector<struct Install> Installs() const;
    int UnreadCountRequests() const;
    std::vector<nlohmann::json> FaqOptions() const;
    std::vector<nlohmann::json> ConversationOptions() const;

private:
    struct Pending {
        bool authenticationFailure = false;
        std::string name;
        nlohmann::json data;
    };
    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Pending> m_pending;
    bool m_delivering = false;
    bool m_stop = false;
    EventListener m_onEvent;
    AuthenticationFailureListener m_onAuthenticationFailed;
    std::optional<std::int64_t> m_answer;
    std::vector<struct Install> m_installs;
    int m_requests = 0;
    std::vector<nlohmann::json> m_faqOptions;
    std::vector<nlohmann::json> m_conversationOptions;
    std::thread m_worker;
};

}  // namespace Platform
