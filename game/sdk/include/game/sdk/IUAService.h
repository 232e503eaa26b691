#pragma once

#include "game/sdk/CampaignType.h"

namespace Services {

// The user-acquisition facts of this install.
class IUAService {
public:
    virtual ~IUAService() = default;
    virtual CampaignType GetCampaignType() const = 0;
};

}  // namespace Services
