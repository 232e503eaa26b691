#pragma once

#include "platform/support/ISupportDeskSdk.h"

#include <functional>
#include <mutex>

namespace Platform {

class JsonLinesOutbox;

// The support desk on the desktop, which has no support service: nothing is
// sent anywhere. Opening the FAQ or conversation screen is recorded in
// "support_desk.jsonl" of the outbox with the options the game handed over,
// shown by the screen presenter when one is set (the window) or only logged,
// and sends "widgetToggle" {"visible": true}; the presenter reports the close,
// which sends {"visible": false}. Messages written in the conversation screen
// are kept in the same log. The unread count is always 0. Events are
// delivered on the calling thread, after the call's own work.
class DesktopSupportDesk : public ISupportDeskSdk {
public:
    enum class Screen { Faqs, Conversation };
    // Shows a screen (main thread); the options are the game's.
    using ScreenPresenter = std::function<void(Screen screen, const nlohmann::json& options)>;

    // The outbox may be null (nothing recorded) and must outlive this object.
    explicit DesktopSupportDesk(JsonLinesOutbox* outbox = nullptr) : m_outbox(outbox) {}

    void Install(std::string_view platformId, std::string_view domain, const nlohmann::json& config) override;
    void SetEventListener(EventListener onEvent,
                          AuthenticationFailureListener onAuthenticationFailed) override;
    void RequestUnreadMessageCount(bool fetchFromServer) override;
    void ShowFaqs(const nlohmann::json& options) override;
    void ShowConversation(const nlohmann::json& options) override;

    bool Installed() const { return m_installed; }

    // Empty keeps the screens as log lines. Main thread.
    void SetScreenPresenter(ScreenPresenter presenter) { m_presenter = std::move(presenter); }
    // Called by the presenter when the player closed the support screens.
    void NotifyScreenClosed(Screen screen);
    // Keeps a message the player wrote as a "message" record (its text is
    // never logged). False when there is nothing to keep: a blank text, no
    // outbox, or the outbox refused it.
    bool SendMessage(std::string_view text);

private:
    void OpenScreen(const char* screen, const nlohmann::json& options);
    void Deliver(std::string_view eventName, const nlohmann::json& eventData);

    JsonLinesOutbox* m_outbox;
    ScreenPresenter m_presenter;
    bool m_installed = false;
    std::mutex m_mutex;
    EventListener m_onEvent;
};

}  // namespace Platform
