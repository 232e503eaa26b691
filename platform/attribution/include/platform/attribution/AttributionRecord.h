#pragma once

#include <optional>
#include <string>

namespace Platform {

// Where the install came from, as the attribution SDK reports it. Empty texts
// mean unknown; an organic install has no record at all.
struct AttributionRecord {
    std::string network;
    std::string campaign;
    std::string adgroup;
    std::string creative;
    std::string trackerToken;
    std::string trackerName;
    std::string clickLabel;
    std::optional<double> costAmount;
    std::string costCurrency;

    friend bool operator==(const AttributionRecord&, const AttributionRecord&) = default;
};

}  // namespace Platform
