/*
 * Decides whether the player may be asked for the notification permission now, and if so passes
 * the request on to the NotificationsModule.
 */
#include "game/sdk/NotificationsAuthorizationRequestController.h"

#include "game/sdk/NotificationsModule.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"

namespace Services {

namespace {

constexpr const char* kChannel = "notifications";

}  // namespace

void NotificationsAuthorizationRequestController::TryRequestAuthorization(NotificationsModule& module)
{
    // An unset source counts as no plant earned and is not called.
    const auto& earned = module.GetSources().userHasEarnedAtLeastOnePlant;
    if (IsAuthorizationRequestAllowed(Game::Config::LumenoConfig::Current(), earned && earned())) {
        eng::LogInfo(kChannel, "asking for the permission to notify");
        module.TryRequestAuthorization();
    } else {
        eng::LogInfo(kChannel, "the permission to notify is asked after the first plant");
    }
}

bool NotificationsAuthorizationRequestController::IsAuthorizationRequestAllowed(
    const Game::Config::LumenoConfig& config, bool userHasEarnedAtLeastOnePlant)
{
    // Without the config flag the answer is yes, whatever the player has earned.
    return !config.requestNotificationsAuthorizationAfterFirstPlant || userHasEarnedAtLeastOnePlant;
}

}  // namespace Services
