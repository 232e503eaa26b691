/*
 * Turns each support call into a log line, a record in the outbox file, or an event to the
 * listener. Both show methods go through OpenScreen, which ends in Deliver; closing a screen and
 * asking for the unread count reach Deliver too. SendMessage is separate: it raises no event and
 * tells its caller whether the record was taken. The mutex guards the listener alone, so the
 * presenter and installed flag rely on main-thread use.
 */
#include "platform/support/DesktopSupportDesk.h"

#include "platform/analytics/JsonLinesOutbox.h"

#include "eng/core/Log.h"

namespace Platform {

namespace {
constexpr const char* kChannel = "support";
constexpr const char* kLogFile = "support_desk.jsonl";
}  // namespace

void DesktopSupportDesk::Install(std::string_view platformId, std::string_view domain,
                                 const nlohmann::json& config)
{
    // Both values must be non-empty to count as installed; the other calls work the same either
    // way.
    m_installed = !platformId.empty() && !domain.empty();
    eng::LogInfo(kChannel, m_installed ? "Support desk installed (desktop stand-in)"
                                       : "Support desk installed without an account; screens stay local");
    if (m_outbox != nullptr) {
        // The record holds the config alone: the platform id and domain are left out because they
        // identify the account.
        nlohmann::ordered_json record;
        record["call"] = "install";
        record["config"] = config;
        m_outbox->Append(kLogFile, std::move(record), Durability::Buffered);
    }
}

void DesktopSupportDesk::SetEventListener(EventListener onEvent, AuthenticationFailureListener)
{
    // Deliver holds this mutex while it calls the listener, so replacing one waits until a running
    // call has returned.
    std::lock_guard lock(m_mutex);
    m_onEvent = std::move(onEvent);
}

void DesktopSupportDesk::RequestUnreadMessageCount(bool)
{
    // The answer arrives before this method returns, and is lost if no listener is set.
    Deliver("receivedUnreadMessageCount", {{"count", 0}});
}

void DesktopSupportDesk::ShowFaqs(const nlohmann::json& options)
{
    OpenScreen("faqs", options);
}

void DesktopSupportDesk::ShowConversation(const nlohmann::json& options)
{
    OpenScreen("conversation", options);
}

void DesktopSupportDesk::OpenScreen(const char* screen, const nlohmann::json& options)
{
    eng::LogInfo(kChannel, eng::Str("Support desk: the ", screen, " screen ",
                                    m_presenter ? "opens" : "would open here"));
    if (m_outbox != nullptr) {
        nlohmann::ordered_json record;
        record["call"] = std::string("show_") + screen;
        record["options"] = options;
        m_outbox->Append(kLogFile, std::move(record), Durability::Buffered);
    }
    if (m_presenter) {
        // Wrapping the name in a string_view compares its characters; comparing the bare pointer
        // with a literal would compare addresses.
        m_presenter(std::string_view(screen) == "faqs" ? Screen::Faqs : Screen::Conversation, options);
    }
    Deliver("widgetToggle", {{"visible", true}});
}

// Does not check that a screen was open: each call sends the event. The close is logged but adds
// no outbox record.
void DesktopSupportDesk::NotifyScreenClosed(Screen screen)
{
    eng::LogInfo(kChannel, eng::Str("Support desk: the ", screen == Screen::Faqs ? "faqs" : "conversation",
                                    " screen closed"));
    Deliver("widgetToggle", {{"visible", false}});
}

bool DesktopSupportDesk::SendMessage(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text is turned away before the outbox is looked at, so it gives false without a
    // warning.
    if (first == std::string_view::npos) {
        return false;
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    // Both ends are inclusive, hence the + 1: "\nHi\n" has first 1 and last 2, giving length 2.
    const std::string_view message = text.substr(first, last - first + 1);
    if (m_outbox == nullptr) {
        eng::LogWarning(kChannel, "Support desk: no local log, the message is not kept");
        return false;
    }
    nlohmann::ordered_json record;
    record["call"] = "message";
    record["text"] = std::string(message);
    if (!m_outbox->Append(kLogFile, std::move(record), Durability::Synced)) {
        eng::LogWarning(kChannel, "Support desk: the message could not be kept");
        return false;
    }
    eng::LogInfo(kChannel, eng::Str("Support desk: message kept (", message.size(), " bytes)"));
    return true;
}

void DesktopSupportDesk::Deliver(std::string_view eventName, const nlohmann::json& eventData)
{
    // The lock stays held during the callback and is not recursive, so a listener must not call
    // back into anything that delivers or replaces the listener.
    std::lock_guard lock(m_mutex);
    if (m_onEvent) {
        m_onEvent(eventName, eventData);
    }
}

}  // namespace Platform
