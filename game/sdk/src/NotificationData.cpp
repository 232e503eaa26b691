/*
 * Turns one JSON entry of the scheduled-notification list into a NotificationData, or into nullopt
 * with a logged warning when a field fails its check. The key is checked first, so the later
 * warnings can name the entry by it.
 */
#include "game/sdk/NotificationData.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace Services {

namespace {
constexpr const char* kChannel = "notifications";
}

std::optional<NotificationData> NotificationData::FromJson(const nlohmann::json& entry)
{
    if (!entry.is_object()) {
        eng::LogWarning(kChannel, "A scheduled notification that is not an object is skipped");
        return std::nullopt;
    }
    const auto key = entry.find("translationKey");
    const auto delay = entry.find("hoursDelay");
    const auto variants = entry.find("variants");
    if (key == entry.end() || !key->is_string() || key->get_ref<const std::string&>().empty()) {
        eng::LogWarning(kChannel, "A scheduled notification without a translationKey is skipped");
        return std::nullopt;
    }
    const std::string& name = key->get_ref<const std::string&>();
    if (delay == entry.end() || !delay->is_number()) {
        eng::LogWarning(kChannel,
                        eng::Str("Scheduled notification ", name, " has no hoursDelay and is skipped"));
        return std::nullopt;
    }
    const double hours = delay->get<double>();
    // The upper bound is tested while the value is still a double, because converting one beyond
    // the float range is undefined; 1e39 is refused here.
    if (!std::isfinite(hours) || hours <= 0.0 || hours > std::numeric_limits<float>::max()) {
        eng::LogWarning(kChannel, eng::Str("Scheduled notification ", name, " has a hoursDelay of ", hours,
                                           " and is skipped"));
        return std::nullopt;
    }
    // A JSON number such as 3.0 is not an integer and is refused. The count is read as 64 bits, so
    // 3000000000 fails the int limit instead of being narrowed.
    if (variants == entry.end() || !variants->is_number_integer() || variants->get<std::int64_t>() < 1 ||
        variants->get<std::int64_t>() > std::numeric_limits<int>::max()) {
        eng::LogWarning(kChannel, eng::Str("Scheduled notification ", name,
                                           " needs at least one variant and is skipped"));
        return std::nullopt;
    }
    return NotificationData{name, static_cast<float>(hours), static_cast<int>(variants->get<std::int64_t>())};
}

}  // namespace Services
