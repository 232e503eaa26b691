/*
 * Writes one log line for each request to show the rate-us dialog.
 */
#include "game/sdk/AppStoreService.h"

#include "eng/core/Log.h"

namespace Services {

void AppStoreService::ShowRateUsDialog(eng::Component&)
{
    eng::LogInfo("Lumeno", "Lumeno ShowRateUsDialog");
}

}  // namespace Services
