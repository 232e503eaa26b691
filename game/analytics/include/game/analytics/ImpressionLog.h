#pragma once

#include "game/analytics/Impression.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Analytics {

// The saved impression log: the first start, the impressions of the tracking
// window (oldest first) and the milestone events already sent. Its file form
// is {"firstStartTimestamp":100,"impressions":[{"type":1,"timestamp":160,
// "cpm":0.02}],"registeredEvents":["imp_d1_2"]}.
struct ImpressionLog {
    // What a loaded or recorded log may hold; anything beyond is cut (logged).
    static constexpr float kMaxCpm = 100.0f;
    static constexpr std::size_t kMaxImpressions = 5000;
    static constexpr std::size_t kMaxRegisteredEvents = 1000;

    // Unix seconds of the first start; 0 until set.
    std::int32_t firstStartTimestamp = 0;
    std::vector<Impression> impressions;
    std::vector<std::string> registeredEvents;

    std::string ToJson() const;
    // None, with the reason, for text that is not such an object. Values
    // out of bounds are held to them: a cpm that is not finite reads 0, one
    // outside 0..kMaxCpm is clamped; impressions of an unknown type or with a
    // timestamp outside the 32-bit range are dropped; lists are cut at their
    // maximum. Every such repair is reported through warnings.
    static std::optional<ImpressionLog> FromJson(std::string_view text, std::string& error,
                                                 std::vector<std::string>& warnings);

    // The revenue as the double of the same shortest text (0.02f gives 0.02,
    // not 0.019999999552965164), for files and events.
    static double CpmValue(float cpm);
    // A revenue held to 0..kMaxCpm (not finite: 0).
    static float ClampCpm(float cpm);
};

}  // namespace Game::Analytics
