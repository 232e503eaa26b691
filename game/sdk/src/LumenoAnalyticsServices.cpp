/*
 * Gives the analytics platform its view of the running SDK. Each answer is fetched at the time of
 * the call from Lumeno, the engine's time or the mediation wrapper, and nothing is cached here.
 */
#include "game/sdk/LumenoAnalyticsServices.h"

#include "game/sdk/ApplovinMax.h"
#include "game/sdk/Lumeno.h"

#include "eng/core/Time.h"

namespace Services {
namespace {

const char* Name(CampaignType type)
{
    // There is no default label, so a compiler can warn about a type added later. Organic leaves
    // the switch and shares the last return with any value outside the enum.
    switch (type) {
        case CampaignType::CPI_CPM:
            return "CPI_CPM";
        case CampaignType::AD_ROAS:
            return "AD_ROAS";
        case CampaignType::IAP:
            return "IAP";
        case CampaignType::BLENDED:
            return "BLENDED";
        case CampaignType::CPA_CPE:
            return "CPA_CPE";
        case CampaignType::Unknown:
            return "Unknown";
        case CampaignType::Organic:
            break;
    }
    return "Organic";
}

}  // namespace

bool LumenoAnalyticsServices::IsInitialized() const
{
    return Lumeno::Initialized();
}

void LumenoAnalyticsServices::Log(std::string_view message)
{
    Lumeno::Log(message);
}

std::string LumenoAnalyticsServices::CampaignTypeName() const
{
    return Name(Lumeno::UA().GetCampaignType());
}

double LumenoAnalyticsServices::RealtimeSinceStartup() const
{
    return eng::Time::realtimeSinceStartup;
}

std::string LumenoAnalyticsServices::MediationCountryCode() const
{
    return ApplovinMax::CountryCode();
}

}  // namespace Services
