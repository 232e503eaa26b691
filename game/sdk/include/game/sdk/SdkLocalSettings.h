#pragma once

#include "eng/app/AppPaths.h"

#include <filesystem>
#include <string>

namespace Services {

// The SDK's machine-local settings: the addresses and the secret it needs,
// which never live in the code or the repository. Read from "settings.json"
// in the data folder, a JSON object with the text keys "config_url",
// "access_token", "backend_url" and "attribution_app_token"; over it, each
// non-empty environment variable PINBLOOM_CONFIG_URL, PINBLOOM_ACCESS_TOKEN,
// PINBLOOM_BACKEND_URL, PINBLOOM_ATTRIBUTION_APP_TOKEN wins. A missing value is empty: no configuration
// address means the game runs on its local configuration, no backend address keeps events local.
struct SdkLocalSettings {
    static constexpr const char* kFileName = "settings.json";

    // Base address of the configuration server, e.g. "https://config.example.com".
    std::string configUrl;
    // Bearer token for the configuration server and the backend. Never logged.
    std::string accessToken;
    // Where the backend plugin posts its event batches.
    std::string backendUrl;
    // The attribution SDK's app token. Never logged.
    std::string attributionAppToken;

    // A missing file is the usual case and logs nothing. A file that is not a
    // JSON object, or a key that is not text, is logged (never with its
    // value) and counts as missing. A file that group or others may read is
    // restricted to its owner (mode 0600), with a warning.
    static SdkLocalSettings Load(const std::filesystem::path& dataFolder,
                                 const eng::EnvReader& env = eng::AppPaths::SystemEnv);
};

}  // namespace Services
