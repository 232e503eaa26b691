#pragma once

#include "game/sdk/IUAService.h"

#include <string_view>

namespace Platform {
class IAttributionSdk;
}

namespace Services {

// The campaign type from the attribution SDK's current attribution. Callable
// from any thread the attribution SDK allows.
class UAService : public IUAService {
public:
    // The SDK must outlive the service; null answers Organic.
    explicit UAService(const Platform::IAttributionSdk* attribution) : m_attribution(attribution) {}

    CampaignType GetCampaignType() const override;
    // The type a campaign name stands for: Organic when empty; otherwise the
    // first of "_CPI_"/"_CPM_", "_AD_ROAS_", "_IAP_", "_BLD_ROAS_",
    // "_CPA_"/"_CPE_" found in the upper-cased name, else Unknown.
    static CampaignType FromCampaignName(std::string_view campaign);

private:
    const Platform::IAttributionSdk* m_attribution;
};

}  // namespace Services
