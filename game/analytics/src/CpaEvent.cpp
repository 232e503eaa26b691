/*
 * Turns the cpaEvents JSON configuration into a list of CpaEvent entries. Null gives an empty list
 * silently, while any other non-array gives an empty list and a warning. A bad element or field
 * never drops its entry, so entry i of the result comes from element i of the array.
 */
#include "game/analytics/CpaEvent.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <string_view>

namespace Services::Analytics {

std::vector<CpaEvent> CpaEvent::ParseList(const nlohmann::json& cpaEvents)
{
    std::vector<CpaEvent> entries;
    if (cpaEvents.is_null()) {
        return entries;
    }
    if (!cpaEvents.is_array()) {
        eng::LogWarning("Lumeno", "The cpaEvents configuration is not an array; no CPA events are tracked");
        return entries;
    }
    if (cpaEvents.size() > kMaxEntries) {
        eng::LogWarning("Lumeno", eng::Str("The cpaEvents configuration holds ", cpaEvents.size(),
                                           " entries; only the first ", kMaxEntries, " are tracked"));
    }
    std::size_t index = 0;
    for (const nlohmann::json& element : cpaEvents) {
        // The size check above only warns; this break is what enforces the limit.
        if (entries.size() == kMaxEntries) {
            break;
        }
        // Each rejected field keeps its default and is named when the list is applied.
        std::string rejected;
        // Joins the field names for one warning per element: a bad type and a bad value give
        // "type, value".
        const auto reject = [&rejected](std::string_view field) {
            rejected += eng::Str(rejected.empty() ? "" : ", ", field);
        };
        CpaEvent entry;
        if (element.is_object()) {
            const auto type = element.find("type");
            if (type != element.end() && type->is_string()) {
                entry.type = type->get<std::string>();
            } else if (type != element.end() && !type->is_null()) {
                reject("type");
            }
            const auto value = element.find("value");
            // An absent or null value counts as read, so the default stays without a warning. The
            // type and eventKey fields treat absent and null the same way.
            bool valueRead = value == element.end() || value->is_null();
            if (value != element.end() && value->is_number_integer()) {
                const auto number = value->get<std::int64_t>();
                // Compared in 64 bits before narrowing: 3000000000 is above the int maximum of
                // 2147483647, so it is not stored and "value" is reported.
                if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
                    entry.value = static_cast<int>(number);
                    valueRead = true;
                }
            }
            if (!valueRead) {
                reject("value");
            }
            const auto key = element.find("eventKey");
            if (key != element.end() && key->is_string()) {
                entry.eventKey = key->get<std::string>();
            } else if (key != element.end() && !key->is_null()) {
                reject("eventKey");
            }
        } else {
            // The rejected text stays empty on this path, so the element gets only this warning.
            eng::LogWarning("Lumeno", eng::Str("cpaEvents[", index,
                                               "]: not an object; kept with every field at its default"));
        }
        if (!rejected.empty()) {
            eng::LogWarning("Lumeno", eng::Str("cpaEvents[", index, "]: ", rejected,
                                               " of the wrong type; the default is kept"));
        }
        entries.push_back(std::move(entry));
        ++index;
    }
    return entries;
}

}  // namespace Services::Analytics
