#include "game/analytics/CpaEvent.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <limits>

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
    for (const nlohmann::json& element : cpaEvents) {
        if (entries.size() == kMaxEntries) {
            break;
        }
        CpaEvent entry;
        if (element.is_object()) {
            const auto type = element.find("type");
            if (type != element.end() && type->is_string()) {
                entry.type = type->get<std::string>();
            }
            const auto value = element.find("value");
            if (value != element.end() && value->is_number_integer()) {
                const auto number = value->get<std::int64_t>();
                if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
                    entry.value = static_cast<int>(number);
                }
            }
            const auto key = element.find("eventKey");
            if (key != element.end() && key->is_string()) {
                entry.eventKey = key->get<std::string>();
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace Services::Analytics
