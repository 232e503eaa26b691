#pragma once

namespace Services {

// How the install was acquired, from the attribution's campaign name.
enum class CampaignType {
    CPI_CPM = 0,
    AD_ROAS = 1,
    IAP = 2,
    BLENDED = 3,
    CPA_CPE = 4,
    Unknown = 5,
    Organic = 6
};

}  // namespace Services
