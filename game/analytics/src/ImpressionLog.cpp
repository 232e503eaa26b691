/*
 * Converts the impression log to and from JSON and keeps its revenue figures within bounds.
 * Reading is tolerant: only text that is not a JSON object fails as a whole, while bad fields fall
 * back to defaults and bad entries are left out, mostly with a warning for the caller to log. The
 * same size and revenue limits that bound new impressions are applied to loaded ones, so later
 * sums can rely on them.
 */
#include "game/analytics/ImpressionLog.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Game::Analytics {
// Goes through the shortest decimal text that identifies the float and parses that as a double. A
// direct cast of 0.1f would give 0.10000000149011612; this way gives 0.1, which keeps the file and
// the reported revenue readable.
double ImpressionLog::CpmValue(float value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
    double result = 0.0;
    std::from_chars(buffer, end, result);
    return result;
}

float ImpressionLog::ClampCpm(float cpm)
{
    // The finite test comes first because NaN fails every comparison and would otherwise pass
    // through both limits unchanged. Positive infinity also becomes 0 here, not kMaxCpm.
    if (!std::isfinite(cpm) || cpm < 0.0f) {
        return 0.0f;
    }
    return cpm > kMaxCpm ? kMaxCpm : cpm;
}

std::string ImpressionLog::ToJson() const
{
    nlohmann::ordered_json json;
    json["firstStartTimestamp"] = firstStartTimestamp;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Impression& impression : impressions) {
        nlohmann::ordered_json entry;
        entry["type"] = static_cast<std::int32_t>(impression.type);
        entry["timestamp"] = impression.timestamp;
        entry["cpm"] = CpmValue(impression.cpm);
        list.push_back(std::move(entry));
    }
    json["impressions"] = std::move(list);
    json["registeredEvents"] = registeredEvents;
    // Writes compact text without indentation. The replace handler substitutes invalid UTF-8 in
    // event names, where the default handler would throw and no log would be written.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Returns nullopt and fills error only when the text as a whole is unusable. Warnings are appended
// for repairs, and a log is still returned.
std::optional<ImpressionLog> ImpressionLog::FromJson(std::string_view text, std::string& error,
                                                     std::vector<std::string>& warnings)
{
    // With exceptions switched off, a syntax error yields a discarded value, which the next test
    // catches.
    const nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    ImpressionLog log;
    // A missing or null start time silently stays 0, which GetCurrentEvents later replaces with a
    // time derived from the impressions.
    if (const auto first = json.find("firstStartTimestamp"); first != json.end() && !first->is_null()) {
        if (first->is_number_integer() && first->get<std::int64_t>() >= 0 &&
            first->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) {
            log.firstStartTimestamp = static_cast<std::int32_t>(first->get<std::int64_t>());
        } else {
            warnings.emplace_back("firstStartTimestamp is not a time in range; read as 0");
        }
    }
    if (const auto list = json.find("impressions"); list != json.end() && list->is_array()) {
        std::size_t dropped = 0;
        std::size_t clamped = 0;
        for (const nlohmann::json& entry : *list) {
            // Tested before the entry is examined, so entries past the limit are neither validated
            // nor counted as dropped.
            if (log.impressions.size() == kMaxImpressions) {
                warnings.push_back(
                    eng::Str("more than ", kMaxImpressions, " impressions; the rest are ignored"));
                break;
            }
            // A non-object entry gets end() for all three lookups, and the condition below rejects
            // it before any iterator is dereferenced.
            const auto type = entry.is_object() ? entry.find("type") : entry.end();
            const auto timestamp = entry.is_object() ? entry.find("timestamp") : entry.end();
            const auto cpm = entry.is_object() ? entry.find("cpm") : entry.end();
            // Type and timestamp are required, and the type must be 0 or 1 so that the cast to the
            // enum yields a known value. A bad cpm does not reject the entry.
            if (!entry.is_object() || type == entry.end() || !type->is_number_integer() ||
                (type->get<std::int64_t>() != 0 && type->get<std::int64_t>() != 1) ||
                timestamp == entry.end() || !timestamp->is_number_integer() ||
                timestamp->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                timestamp->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
                ++dropped;
                continue;
            }
            Impression impression;
            impression.type = static_cast<Impression::Type>(type->get<std::int64_t>());
            impression.timestamp = static_cast<std::int32_t>(timestamp->get<std::int64_t>());
            // nlohmann reads a number too large for a double as infinity.
            const double revenue = cpm != entry.end() && cpm->is_number() ? cpm->get<double>() : 0.0;
            const double held =
                std::isfinite(revenue) ? std::clamp(revenue, 0.0, static_cast<double>(kMaxCpm)) : 0.0;
            // Counts only values that were changed: -2 is held to 0 and counted, while a missing
            // cpm starts as 0 and is not.
            if (held != revenue) {
                ++clamped;
            }
            impression.cpm = static_cast<float>(held);
            log.impressions.push_back(impression);
        }
        if (dropped > 0) {
            warnings.push_back(eng::Str(dropped, " malformed impressions dropped"));
        }
        if (clamped > 0) {
            warnings.push_back(eng::Str(clamped, " impression revenues held to 0..", kMaxCpm));
        }
    }
    if (const auto events = json.find("registeredEvents"); events != json.end() && events->is_array()) {
        for (const nlohmann::json& name : *events) {
            if (log.registeredEvents.size() == kMaxRegisteredEvents) {
                warnings.push_back(
                    eng::Str("more than ", kMaxRegisteredEvents, " registered events; the rest are ignored"));
                break;
            }
            if (name.is_string()) {
                log.registeredEvents.push_back(name.get<std::string>());
            }
        }
    }
    return log;
}

}  // namespace Game::Analytics
