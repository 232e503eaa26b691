#pragma once

#include "platform/support/ISupportDeskSdk.h"

#include <mutex>

namespace Platform {

class JsonLinesOutbox;

// The support desk on the desktop, which has no support service: nothing is
// opened or sent anywhere. The FAQ and conversation screens are log lines and
// records in "support_desk.jsonl" of the outbox, with the options the game
// handed over; opening one sends "widgetToggle" {"visible": true}. The unread
// count is always 0. Events are delivered on the calling thread, after
// the call's own work.
class DesktopSupportDesk : public ISupportDeskSdk {
public:
    // The outbox may be null (nothing recorded) and must outlive this object.
    explicit DesktopSupportDesk(JsonLinesOutbox* outbox = nullptr) : m_outbox(outbox) {}

    void Install(std::string_view platformId, std::string_view domain, const nlohmann::json& config) override;
    void SetEventListener(EventListener onEvent,
                          AuthenticationFailureListener onAuthenticationFailed) override;
    void RequestUnreadMessageCount(bool fetchFromServer) override;
    void ShowFaqs(const nlohmann::json& options) override;
    void ShowConversation(const nlohmann::json& options) override;

    bool Installed() const { return m_installed; }

private:
    void OpenScreen(const char* screen, const nlohmann::json& options);
    void Deliver(std::string_view eventName, const nlohmann::json& eventData);

    JsonLinesOutbox* m_outbox;
    bool m_installed = false;
    std::mutex m_mutex;
    EventListener m_onEvent;
};

}  // namespace Platform
