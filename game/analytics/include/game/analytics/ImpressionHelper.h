#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Analytics {

// The impression log's sends and its reads of the clock and the configuration.
// Events go straight to the analytics SDK (not through the pipeline) and to
// the backend client.
class ImpressionHelper {
public:
    // Unix seconds of eng::Clock::Current(), to the nearest second.
    static std::int64_t CurrentTimestamp();
    // The configuration's impressionMaxTrackingDays and impressionEvents.
    static int GetMaxTrackingDays();
    static std::vector<std::string> GetTargetEvents();

    // The event with no parameters; backend text "".
    static void TrackEvent(std::string_view name);
    // Parameters "value" and "currency"; backend text "<value, 2 decimals> <currency>".
    static void TrackCurrencyEventWithValue(std::string_view name, double value, std::string_view currency);
    // Parameter "value"; backend text "<value, 2 decimals>".
    static void TrackEventWithValue(std::string_view name, double value);

    // The value with two decimals, "." as separator whatever the locale.
    static std::string FormatTwoDecimals(double value);
};

}  // namespace Game::Analytics
