#pragma once

#include "eng/app/AppPaths.h"

#include <filesystem>
#include <string>

namespace Services {

// The studio's support-desk account, a machine-local setting like the SDK's
// others: the text keys "support_platform_id" and "support_domain" of
// "settings.json" in the data folder, over which the non-empty environment
// variables PINBLOOM_SUPPORT_PLATFORM_ID and PINBLOOM_SUPPORT_DOMAIN win.
// Neither value is ever logged.
struct SupportDeskSettings {
    std::string platformId;
    std::string domain;

    // Both set and well formed (the id of letters, digits, '_' and '-', the
    // domain a host name).
    bool Complete() const;

    // A missing file or key leaves the value empty; a file that is not a JSON
    // object, a key that is not text or a malformed value is logged (without
    // the value) and left empty.
    static SupportDeskSettings Load(const std::filesystem::path& dataFolder,
                                    const eng::EnvReader& env = eng::AppPaths::SystemEnv);
};

}  // namespace Services
