/*
 * Reads the ad pauses and the ad slot switches from a configuration section; a section that is not
 * an object gives a default AdConfig.
 */
#include "game/sdk/AdConfig.h"

#include "SdkConfigFields.h"

#include "game/core/RemoteGameConfig.h"

namespace Services {

AdConfig AdConfig::FromJson(const nlohmann::json& section)
{
    AdConfig config;
    if (!section.is_object()) {
        return config;
    }
    SdkConfigFields::Read(section, "skipAfterAppStart", config.skipAfterAppStart);
    SdkConfigFields::Read(section, "skipAfterAnyInterstitial", config.skipAfterAnyInterstitial);
    SdkConfigFields::Read(section, "skipAfterAnyRewarded", config.skipAfterAnyRewarded);
    if (auto it = section.find("adSlots"); it != section.end()) {
        config.adSlots = AdSlots::FromJson(*it);
    }
    return config;
}

AdConfig AdConfig::FromCurrentConfig()
{
    // The current configuration need not be a RemoteGameConfig; the cast then gives null and the
    // defaults apply, as for one without an ad section.
    const auto* remote =
        dynamic_cast<const Game::Config::RemoteGameConfig*>(&Game::Config::LumenoConfig::Current());
    if (remote == nullptr || !remote->adConfig.HasValue()) {
        return AdConfig{};
    }
    return FromJson(*remote->adConfig.value);
}

}  // namespace Services
