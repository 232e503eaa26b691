#pragma once

#include "game/sdk/AndroidSettings.h"
#include "game/sdk/LumenoPlatformSettings.h"

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace Services {

// The SDK's packaged settings: the backend game id and the ad ids of each
// platform. Shipped as the catalogue asset kAssetKey; read once, on first use
// (Lumeno::Settings()). Holds no secret.
struct LumenoSettings {
    static constexpr std::string_view kAssetKey = "LumenoSettings";
    // Under the assets root; read directly while the catalogue's index is not read yet.
    static constexpr std::string_view kPackagedFile = "config/lumeno_settings.json";

    AndroidSettings android;
    LumenoPlatformSettings ios;

    // JSON by field name ("android": {"appMarket", "googlePlay",
    // "amazonStore"}, "ios"; a platform record: "orlentaGameId", "applovin"
    // {"sdkKey", "adUnitBanner", ...}, "amazon" {"sdkKey", "bannerMobile",
    // ...}). A missing key keeps its default (empty text, GooglePlay); a value
    // of the wrong type keeps it too and is logged. An "adjustAppToken" in the
    // file is ignored with a warning: the token is a secret of the local
    // settings.
    static LumenoSettings FromJson(const nlohmann::json& document);
};

}  // namespace Services
