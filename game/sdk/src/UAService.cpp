/*
 * Turns the campaign name reported by the attribution SDK into a CampaignType by looking for tags
 * in it. No SDK, no attribution yet or an empty name counts as Organic; a name without a known tag
 * is Unknown.
 */
#include "game/sdk/UAService.h"

#include "platform/attribution/IAttributionSdk.h"

#include <cctype>
#include <string>

namespace Services {

CampaignType UAService::GetCampaignType() const
{
    if (m_attribution == nullptr) {
        return CampaignType::Organic;
    }
    const auto attribution = m_attribution->GetAttribution();
    return attribution ? FromCampaignName(attribution->campaign) : CampaignType::Organic;
}

// The first matching tag wins, so the order of the tests matters: "us_cpi_iap_01" has both _CPI_
// and _IAP_ and gives CPI_CPM.
CampaignType UAService::FromCampaignName(std::string_view campaign)
{
    if (campaign.empty()) {
        return CampaignType::Organic;
    }
    std::string upper(campaign);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const auto has = [&upper](const char* part) { return upper.find(part) != std::string::npos; };
    if (has("_CPI_") || has("_CPM_")) {
        return CampaignType::CPI_CPM;
    }
    if (has("_AD_ROAS_")) {
        return CampaignType::AD_ROAS;
    }
    if (has("_IAP_")) {
        return CampaignType::IAP;
    }
    if (has("_BLD_ROAS_")) {
        return CampaignType::BLENDED;
    }
    if (has("_CPA_") || has("_CPE_")) {
        return CampaignType::CPA_CPE;
    }
    return CampaignType::Unknown;
}

}  // namespace Services
