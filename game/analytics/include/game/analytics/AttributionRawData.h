#pragma once

#include "platform/attribution/AttributionRecord.h"

#include <string>

namespace Game::Analytics {

// The text of the backend event "conversion_data": the install attribution
// and how many polls came before the one that sent it.
struct AttributionRawData {
    std::string adid;
    std::string adgroup;
    std::string campaign;
    std::string clickLabel;
    std::string creative;
    std::string network;
    std::string trackerName;
    std::string trackerToken;
    int tryCount = 0;

    static AttributionRawData From(const Platform::AttributionRecord& record, std::string adid, int tryCount);

    // A JSON object with the members in the order above; texts escaped, and
    // bytes that are not UTF-8 replaced.
    std::string ToJson() const;
};

}  // namespace Game::Analytics
