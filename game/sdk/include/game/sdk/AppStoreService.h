#pragma once

#include "game/sdk/IAppStoreService.h"

namespace Services {

// The store's in-app review request. The desktop has no store review: the
// request is logged and ends there. Main thread only.
class AppStoreService : public IAppStoreService {
public:
    void ShowRateUsDialog(eng::Component& host) override;
};

}  // namespace Services
