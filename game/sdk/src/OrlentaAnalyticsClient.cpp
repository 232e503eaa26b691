/*
 * Hands each analytics call on to the Orlenta object behind m_orlenta; no argument is checked,
 * queued or counted on the way. Two methods add a step of their own: Source reads the saved
 * settings and turns an empty text into nullopt, and SendAttribution copies its views into
 * strings.
 */
#include "game/sdk/OrlentaAnalyticsClient.h"

#include "game/sdk/Orlenta.h"

namespace Services {

bool OrlentaAnalyticsClient::IsDebugDevice() const
{
    return m_orlenta.DebugDevice();
}

void OrlentaAnalyticsClient::SendEvent(std::string_view eventName, std::string_view context)
{
    m_orlenta.SendEvent(eventName, context);
}

void OrlentaAnalyticsClient::LevelStart(int level)
{
    m_orlenta.LevelStart(level);
}

void OrlentaAnalyticsClient::LevelComplete(int level, std::string_view context)
{
    m_orlenta.LevelComplete(level, context);
}

void OrlentaAnalyticsClient::LevelFail(int level, std::string_view context)
{
    m_orlenta.LevelFail(level, context);
}

void OrlentaAnalyticsClient::SoftIncome(int amount, int total, std::string_view place)
{
    m_orlenta.SoftIncome(amount, total, place);
}

void OrlentaAnalyticsClient::SoftOutcome(int amount, int total, std::string_view place)
{
    m_orlenta.SoftOutcome(amount, total, place);
}

void OrlentaAnalyticsClient::HardIncome(int amount, int total, std::string_view place)
{
    m_orlenta.HardIncome(amount, total, place);
}

void OrlentaAnalyticsClient::HardOutcome(int amount, int total, std::string_view place)
{
    m_orlenta.HardOutcome(amount, total, place);
}

std::optional<std::string> OrlentaAnalyticsClient::Source() const
{
    const std::string& source = m_orlenta.SavedSettings().source;
    // An empty saved source counts as none, so callers test the optional and not the text. The
    // value is a copy and keeps its content when the settings change later.
    return source.empty() ? std::nullopt : std::optional<std::string>(source);
}

void OrlentaAnalyticsClient::SendAttribution(std::string_view source, std::string_view campaign,
                                             std::string_view creative, std::string_view trackerToken,
                                             std::string_view externalDeviceId, std::string_view adGroup)
{
    // Each view becomes a string of its own here, so the caller's buffers need to live only until
    // this call returns.
    m_orlenta.SendAttribution(std::string(source), std::string(campaign), std::string(creative),
                              std::string(trackerToken), std::string(externalDeviceId), std::string(adGroup));
}

}  // namespace Services
