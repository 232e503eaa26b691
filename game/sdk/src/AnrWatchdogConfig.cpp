/*
 * Builds the watchdog settings from a JSON section and falls back to a default-constructed
 * AnrWatchdogConfig when there is no usable section.
 */
#include "game/sdk/AnrWatchdogConfig.h"

#include "SdkConfigFields.h"

#include "game/core/RemoteGameConfig.h"

namespace Services {

AnrWatchdogConfig AnrWatchdogConfig::FromJson(const nlohmann::json& section)
{
    AnrWatchdogConfig config;
    if (!section.is_object()) {
        return config;
    }
    SdkConfigFields::Read(section, "enabled", config.enabled);
    SdkConfigFields::Read(section, "timeout", config.timeout);
    return config;
}

AnrWatchdogConfig AnrWatchdogConfig::FromCurrentConfig()
{
    // The pointer form of dynamic_cast gives null instead of throwing when the current config is
    // of another type.
    const auto* remote =
        dynamic_cast<const Game::Config::RemoteGameConfig*>(&Game::Config::LumenoConfig::Current());
    if (remote == nullptr || !remote->anrWatchdog.HasValue()) {
        return AnrWatchdogConfig{};
    }
    return FromJson(*remote->anrWatchdog.value);
}

}  // namespace Services
