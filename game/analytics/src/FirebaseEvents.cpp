/*
 * Reads the session-time analytics switches from the game config into a FirebaseEvents value. It
 * starts from the defaults and overwrites a field when its key holds a usable value, so one bad
 * entry does not affect the others.
 */
#include "game/analytics/FirebaseEvents.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace Game::Analytics {
namespace {

constexpr std::string_view kChannel = "Analytics";

void ReadBool(const nlohmann::json& section, const char* key, bool& field)
{
    // A missing or null key keeps the default silently; a value of the wrong type keeps it with a
    // warning.
    const auto found = section.find(key);
    if (found == section.end() || found->is_null()) {
        return;
    }
    if (found->is_boolean()) {
        field = found->get<bool>();
    } else {
        eng::LogWarning(kChannel, eng::Str("Session-time switch ", key, " is not a bool; default kept"));
    }
}

void ReadInt(const nlohmann::json& section, const char* key, std::int32_t& field)
{
    const auto found = section.find(key);
    if (found == section.end() || found->is_null()) {
        return;
    }
    if (found->is_number_integer()) {
        const auto value = found->get<std::int64_t>();
        // The value is read as 64 bits and range-checked before narrowing, so 3000000000 is
        // refused instead of wrapping. Fractional numbers such as 5.0 do not count as integers and
        // reach the same warning.
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            field = static_cast<std::int32_t>(value);
            return;
        }
    }
    eng::LogWarning(kChannel,
                    eng::Str("Session-time switch ", key, " is not a 32-bit integer; default kept"));
}

}  // namespace

FirebaseEvents FirebaseEvents::FromConfig(const Config::LumenoConfig& config)
{
    FirebaseEvents events;
    const std::optional<nlohmann::json>& section = config.firebaseEvents.value;
    // A missing section, or one that is not an object, yields the defaults.
    if (!section || !section->is_object()) {
        return events;
    }
    ReadBool(*section, "enableSessionTimeEvent", events.enableSessionTimeEvent);
    ReadBool(*section, "applicationInOut", events.applicationInOut);
    ReadInt(*section, "sessionTime", events.sessionTime);
    return events;
}

}  // namespace Game::Analytics
