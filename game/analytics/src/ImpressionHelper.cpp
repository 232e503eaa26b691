/*
 * Gives the impression log its clock, its settings and its way of sending events. Each tracking
 * method sends one event name to two places: the analytics SDK, which takes typed parameters, and
 * Orlenta, which takes a single text payload. Settings are read from the current configuration on
 * every call and are not held here.
 */
#include "game/analytics/ImpressionHelper.h"

#include "game/analytics/AnalyticsPlatform.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Clock.h"

#include "platform/analytics/AnalyticsParameter.h"

#include <charconv>
#include <chrono>
#include <cmath>

namespace Game::Analytics {

std::int64_t ImpressionHelper::CurrentTimestamp()
{
    const auto sinceEpoch = eng::Clock::Current().UtcNow().time_since_epoch();
    // Rounds to the nearest second instead of cutting the fraction off, so the result can lie up
    // to half a second ahead of the clock.
    return std::chrono::round<std::chrono::seconds>(sinceEpoch).count();
}

int ImpressionHelper::GetMaxTrackingDays()
{
    return Config::LumenoConfig::Current().impressionMaxTrackingDays;
}

std::vector<std::string> ImpressionHelper::GetTargetEvents()
{
    return Config::LumenoConfig::Current().impressionEvents;
}

std::string ImpressionHelper::FormatTwoDecimals(double value)
{
    // Infinity and NaN would be printed as words, so they are turned into zero first.
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 2);
    // In fixed notation a huge value such as 1e70 needs more than 64 characters; to_chars then
    // reports an error and the text falls back to zero.
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.00");
}

void ImpressionHelper::TrackEvent(std::string_view name)
{
    Services::Analytics::AnalyticsPlatform& platform = Services::Analytics::AnalyticsPlatform::Current();
    platform.AnalyticsSdk().LogEvent(name, {});
    platform.Orlenta().SendEvent(name, "");
}

void ImpressionHelper::TrackCurrencyEventWithValue(std::string_view name, double value,
                                                   std::string_view currency)
{
    Services::Analytics::AnalyticsPlatform& platform = Services::Analytics::AnalyticsPlatform::Current();
    const Platform::AnalyticsParameter parameters[] = {
        Platform::AnalyticsParameter::Double("value", value),
        Platform::AnalyticsParameter::Text("currency", std::string(currency)),
    };
    platform.AnalyticsSdk().LogEvent(name, parameters);
    // The SDK gets the unrounded double, while Orlenta gets one string, so 1.5 in USD becomes
    // "1.50 USD".
    platform.Orlenta().SendEvent(name, FormatTwoDecimals(value) + " " + std::string(currency));
}

void ImpressionHelper::TrackEventWithValue(std::string_view name, double value)
{
    Services::Analytics::AnalyticsPlatform& platform = Services::Analytics::AnalyticsPlatform::Current();
    const Platform::AnalyticsParameter parameters[] = {Platform::AnalyticsParameter::Double("value", value)};
    platform.AnalyticsSdk().LogEvent(name, parameters);
    platform.Orlenta().SendEvent(name, FormatTwoDecimals(value));
}

}  // namespace Game::Analytics
