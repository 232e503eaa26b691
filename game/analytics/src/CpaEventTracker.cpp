/*
 * Base for the CPA trackers: it validates the event key and limit, then offers two ways to send.
 * CountedSend sends a key once, when a value reaches the limit, and relies on the shared
 * CpaOnceFlags to remember that. PlainSend has no limit and no memory.
 */
#include "game/analytics/CpaEventTracker.h"

#include "game/analytics/CpaAnalyticsEvent.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace Services::Analytics {
namespace {

constexpr std::string_view kLogChannel = "Lumeno";

bool IsBlank(std::string_view text)
{
    // Also true for empty text, since all_of holds on an empty range.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

}  // namespace

bool CpaEventTracker::IsValidEventKey(std::string_view eventKey)
{
    // The explicit empty test is needed because all_of alone would accept an empty key.
    return !eventKey.empty() && eventKey.size() <= kMaxEventKeyLength &&
           std::all_of(eventKey.begin(), eventKey.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}

CpaEventTracker::CpaEventTracker(IAnalyticsService& service, std::shared_ptr<CpaOnceFlags> flags,
                                 std::string eventKey, std::optional<int> targetLimit)
    : m_service(service),
      m_flags(std::move(flags)),
      m_eventKey(std::move(eventKey)),
      m_targetLimit(targetLimit)
{
    // Tested before the general key rule so that a blank key gets its own message.
    if (IsBlank(m_eventKey)) {
        throw std::invalid_argument("Event key is empty");
    }
    if (!IsValidEventKey(m_eventKey)) {
        throw std::invalid_argument("Event key must be 1 to 64 letters, digits or '_'");
    }
    // No limit at all is allowed; 0 or a negative one throws.
    if (m_targetLimit && *m_targetLimit <= 0) {
        throw std::invalid_argument("targetLimit must be a positive number for event: " + m_eventKey);
    }
}

// Skips the validation above, so it can be used for an entry whose own key or limit was refused.
CpaEventTracker::CpaEventTracker(IAnalyticsService& service, std::shared_ptr<CpaOnceFlags> flags)
    : m_service(service), m_flags(std::move(flags)), m_eventKey("noop")
{
}

void CpaEventTracker::OnLevelCompleted(int) {}
void CpaEventTracker::OnAdIntImpression(int) {}
void CpaEventTracker::OnAdRwdImpression(int) {}

void CpaEventTracker::CountedSend(int currentValue, std::string_view description)
{
    if (m_flags->IsSentOrPending(m_eventKey)) {
        return;
    }
    // With a limit of 10, a value of 9 returns here and 10 goes on to send. Without a limit, any
    // value sends.
    if (m_targetLimit && currentValue < *m_targetLimit) {
        return;
    }
    // BeginSend runs while the argument is built, so the key is already pending when TrackEvent is
    // entered.
    m_service.TrackEvent(Events::CpaAnalyticsEvent(m_eventKey, m_flags->BeginSend(m_eventKey)));
    eng::LogInfo(kLogChannel, eng::Str("[CPA ", m_eventKey, "] ", description, ":", currentValue, "/",
                                       m_targetLimit ? std::to_string(*m_targetLimit) : std::string()));
}

// Leaves the once flags alone, so each call sends the event again.
void CpaEventTracker::PlainSend(std::string_view description)
{
    m_service.TrackEvent(Events::CpaAnalyticsEvent(m_eventKey));
    eng::LogInfo(kLogChannel, eng::Str("[CPA ", m_eventKey, "] ", description));
}

}  // namespace Services::Analytics
