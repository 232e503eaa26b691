#pragma once

#include "game/sdk/AndroidAppMarket.h"
#include "game/sdk/LumenoPlatformSettings.h"

namespace Services {

// The Android part of the SDK settings: one record per store.
struct AndroidSettings {
    AndroidAppMarket appMarket = AndroidAppMarket::GooglePlay;
    LumenoPlatformSettings googlePlay;
    LumenoPlatformSettings amazonStore;
};

}  // namespace Services
