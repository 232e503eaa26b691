/*
 * Keeps attribution calls in memory so that they can be read back, and lets its owner set the
 * answers. Start, TrackEvent and AddSessionCallbackParameter append to lists returned as copies,
 * while the setters and DeliverAttribution control the state that the getters report. One mutex
 * guards it all and is released before a callback runs. No thread is started, so callbacks run on
 * the caller's thread.
 */
#include "platform/attribution/RecordingAttributionSdk.h"

namespace Platform {

void RecordingAttributionSdk::AddSessionCallbackParameter(std::string_view key, std::string_view value)
{
    std::lock_guard lock(m_mutex);
    // Repeated keys are kept as separate entries in call order.
    m_parameters.emplace_back(key, value);
}

void RecordingAttributionSdk::Start(const AttributionConfig& config)
{
    std::lock_guard lock(m_mutex);
    m_starts.push_back(config);
    // The first callback that is not empty wins: after a start without one, a later start can
    // still supply it. Start does not change what IsEnabled answers.
    if (!m_callback) {
        m_callback = config.onAttributionChanged;
    }
}

bool RecordingAttributionSdk::IsEnabled() const
{
    std::lock_guard lock(m_mutex);
    return m_enabled;
}

std::string RecordingAttributionSdk::GetAdid() const
{
    std::lock_guard lock(m_mutex);
    return m_adid;
}

std::optional<AttributionRecord> RecordingAttributionSdk::GetAttribution() const
{
    std::lock_guard lock(m_mutex);
    return m_attribution;
}

void RecordingAttributionSdk::TrackEvent(std::string_view eventToken, std::optional<double> revenue,
                                         std::string_view currency, KeptCallback onKept)
{
    {
        std::lock_guard lock(m_mutex);
        // A refused event is neither recorded nor reported through onKept, so the caller gets no
        // sign of it.
        if (m_refusing) {
            return;
        }
        m_events.push_back(TrackedEvent{std::string(eventToken), revenue, std::string(currency)});
    }
    if (onKept) {
        onKept();
    }
}

void RecordingAttributionSdk::SetRefusingEvents(bool refusing)
{
    std::lock_guard lock(m_mutex);
    m_refusing = refusing;
}

void RecordingAttributionSdk::SetEnabled(bool enabled)
{
    std::lock_guard lock(m_mutex);
    m_enabled = enabled;
}

void RecordingAttributionSdk::SetAdid(std::string adid)
{
    std::lock_guard lock(m_mutex);
    m_adid = std::move(adid);
}

void RecordingAttributionSdk::DeliverAttribution(const AttributionRecord& record)
{
    std::function<void(const AttributionRecord&)> callback;
    {
        // The record is stored even when no callback has been set yet. The callback is copied so
        // that it can run after the lock is released and call the getters itself.
        std::lock_guard lock(m_mutex);
        m_attribution = record;
        callback = m_callback;
    }
    if (callback) {
        callback(record);
    }
}

std::vector<std::pair<std::string, std::string>> RecordingAttributionSdk::SessionParameters() const
{
    std::lock_guard lock(m_mutex);
    return m_parameters;
}

std::vector<AttributionConfig> RecordingAttributionSdk::Starts() const
{
    std::lock_guard lock(m_mutex);
    return m_starts;
}

std::vector<RecordingAttributionSdk::TrackedEvent> RecordingAttributionSdk::Events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

}  // namespace Platform
