/*
 * Turns a parsed JSON array into localization records and carries on past bad entries. A record
 * without a string "code" is dropped, a text of the wrong type is left empty, and each kind is
 * counted for one warning after the loop. Only input that is not an array fails as a whole, with
 * nullopt; an empty array gives an empty list.
 */
#include "game/core/LocalizationData.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

namespace OrlentaSpace {

std::optional<std::vector<LocalizationData>> LocalizationData::FromJsonArray(const nlohmann::json& array)
{
    if (!array.is_array()) {
        return std::nullopt;
    }
    std::vector<LocalizationData> records;
    records.reserve(array.size());
    int skipped = 0;
    int badTexts = 0;
    for (const nlohmann::json& item : array) {
        // Only objects are searched by key; other items take end() here and are rejected by the
        // is_object test that opens the next condition.
        const auto code = item.is_object() ? item.find("code") : item.end();
        if (!item.is_object() || code == item.end() || !code->is_string()) {
            ++skipped;
            continue;
        }
        LocalizationData record;
        record.code = code->get<std::string>();
        // A missing or null text is not counted as bad. The field stays empty, and
        // Localization::Setup then uses the English text.
        auto read = [&](const char* name, std::string& field) {
            const auto found = item.find(name);
            if (found == item.end() || found->is_null()) {
                return;
            }
            if (found->is_string()) {
                field = found->get<std::string>();
            } else {
                ++badTexts;
            }
        };
        read("ar", record.ar);
        read("de", record.de);
        read("en", record.en);
        read("fr", record.fr);
        read("hi", record.hi);
        read("it", record.it);
        read("jp", record.jp);
        read("ko", record.ko);
        read("pt", record.pt);
        read("ru", record.ru);
        read("sp", record.sp);
        read("tr", record.tr);
        read("zh", record.zh);
        records.push_back(std::move(record));
    }
    if (skipped > 0) {
        eng::LogWarning("localization",
                        eng::Str(skipped, " localization records without a text \"code\" skipped"));
    }
    if (badTexts > 0) {
        eng::LogWarning("localization",
                        eng::Str(badTexts, " localization values that are not texts ignored"));
    }
    return records;
}

}  // namespace OrlentaSpace
