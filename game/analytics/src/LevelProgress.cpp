/*
 * Serializes play duration and move count as a small JSON object, such as
 * {"durationSec":12.5,"moveCount":7}.
 */
#include "game/analytics/LevelProgress.h"

#include <charconv>
#include <cmath>

namespace Services::Analytics::Models {

std::string LevelProgress::ToRecordJson() const
{
    char duration[32] = "0";
    std::size_t length = 1;
    // JSON has no NaN or infinity, so those leave the preset "0" in place.
    if (std::isfinite(durationSec)) {
        // to_chars writes no terminator and ignores the locale, so the length has to come from the
        // pointer difference.
        length = static_cast<std::size_t>(
            std::to_chars(duration, duration + sizeof(duration), durationSec).ptr - duration);
    }
    return "{\"durationSec\":" + std::string(duration, length) +
           ",\"moveCount\":" + std::to_string(moveCount) + "}";
}

}  // namespace Services::Analytics::Models
