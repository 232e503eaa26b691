#pragma once

namespace Game::Config {
class LumenoConfig;
}

namespace Services {

class NotificationsModule;

// When the game may ask for permission to notify. Main thread only.
class NotificationsAuthorizationRequestController {
public:
    // Asks through the module when IsAuthorizationRequestAllowed (each
    // outcome logged on "notifications"). The composition calls it when the
    // game modules are loaded and on every entry into the gameplay state.
    static void TryRequestAuthorization(NotificationsModule& module);
    // True unless the configuration waits for the first plant and the player has none yet.
    static bool IsAuthorizationRequestAllowed(const Game::Config::LumenoConfig& config,
                                              bool userHasEarnedAtLeastOnePlant);
};

}  // namespace Services
