/*
 * Copies an attribution record, a device adid and a poll count into one flat value and serialises
 * that value as compact JSON text.
 */
#include "game/analytics/AttributionRawData.h"

#include <nlohmann/json.hpp>

namespace Game::Analytics {

AttributionRawData AttributionRawData::From(const Platform::AttributionRecord& record, std::string adid,
                                            int tryCount)
{
    return AttributionRawData{std::move(adid),    record.adgroup,      record.campaign,
                              record.clickLabel,  record.creative,     record.network,
                              record.trackerName, record.trackerToken, tryCount};
}

std::string AttributionRawData::ToJson() const
{
    // The ordered variant keeps keys in insertion order, so the lines below fix the field order of
    // the output.
    nlohmann::ordered_json json;
    json["adid"] = adid;
    json["adgroup"] = adgroup;
    json["campaign"] = campaign;
    json["clickLabel"] = clickLabel;
    json["creative"] = creative;
    json["network"] = network;
    json["trackerName"] = trackerName;
    json["trackerToken"] = trackerToken;
    json["tryCount"] = tryCount;
    // Invalid UTF-8 in a name is replaced; the default handler would throw.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Game::Analytics
