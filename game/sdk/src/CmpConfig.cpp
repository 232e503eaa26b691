/*
 * Builds the CMP settings from a JSON section of the current config, with a default-constructed
 * CmpConfig as the fallback.
 */
#include "game/sdk/CmpConfig.h"

#include "SdkConfigFields.h"

#include "game/core/RemoteGameConfig.h"

namespace Services {

CmpConfig CmpConfig::FromJson(const nlohmann::json& section)
{
    CmpConfig config;
    if (!section.is_object()) {
        return config;
    }
    SdkConfigFields::Read(section, "enabled", config.enabled);
    SdkConfigFields::Read(section, "enabledForEmptyIdfa", config.enabledForEmptyIdfa);
    return config;
}

CmpConfig CmpConfig::FromCurrentConfig()
{
    const auto* remote =
        dynamic_cast<const Game::Config::RemoteGameConfig*>(&Game::Config::LumenoConfig::Current());
    // A config that is not a remote one is treated like a remote one without a cmp section: both
    // give the defaults.
    if (remote == nullptr || !remote->cmp.HasValue()) {
        return CmpConfig{};
    }
    return FromJson(*remote->cmp.value);
}

}  // namespace Services
