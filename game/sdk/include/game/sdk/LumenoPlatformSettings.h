#pragma once

#include "game/sdk/AmazonSettings.h"
#include "game/sdk/ApplovinSettings.h"

#include <string>

namespace Services {

// The SDK's ids for one store platform.
struct LumenoPlatformSettings {
    // The game's id at the maker's backend.
    std::string orlentaGameId;
    // The attribution SDK's app token. A secret: it never comes from the
    // packaged settings, only from the machine's local settings (see
    // LumenoServices::attributionAppToken). Never logged.
    std::string adjustAppToken;
    ApplovinSettings applovin;
    AmazonSettings amazon;
};

}  // namespace Services
