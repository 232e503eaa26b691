/*
 * Reads the four switches that turn ad formats on or off from a configuration section, and keeps
 * the defaults of AdSlots when the section is not an object.
 */
#include "game/sdk/AdSlots.h"

#include "SdkConfigFields.h"

namespace Services {

AdSlots AdSlots::FromJson(const nlohmann::json& section)
{
    AdSlots slots;
    if (!section.is_object()) {
        return slots;
    }
    SdkConfigFields::Read(section, "bannerEnabled", slots.bannerEnabled);
    SdkConfigFields::Read(section, "interEnabled", slots.interEnabled);
    SdkConfigFields::Read(section, "rewardEnabled", slots.rewardEnabled);
    SdkConfigFields::Read(section, "amazonVideoInterstitialEnabled", slots.amazonVideoInterstitialEnabled);
    return slots;
}

}  // namespace Services
