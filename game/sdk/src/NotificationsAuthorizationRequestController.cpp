#include "game/sdk/NotificationsAuthorizationRequestController.h"

#include "game/sdk/NotificationsModule.h"

#include "game/core/LumenoConfig.h"

namespace Services {

void NotificationsAuthorizationRequestController::TryRequestAuthorization(NotificationsModule& module)
{
    const auto& earned = module.GetSources().userHasEarnedAtLeastOnePlant;
    if (IsAuthorizationRequestAllowed(Game::Config::LumenoConfig::Current(), earned && earned())) {
        module.TryRequestAuthorization();
    }
}

bool NotificationsAuthorizationRequestController::IsAuthorizationRequestAllowed(
    const Game::Config::LumenoConfig& config, bool userHasEarnedAtLeastOnePlant)
{
    return !config.requestNotificationsAuthorizationAfterFirstPlant || userHasEarnedAtLeastOnePlant;
}

}  // namespace Services
