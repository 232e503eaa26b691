#pragma once

#include <nlohmann/json_fwd.hpp>

namespace Services {

// Consent management: the configuration's "cmp" section.
struct CmpConfig {
    // False: the consent platform is never asked.
    bool enabled = true;
    // Ask the consent platform also when the device has no advertising id.
    bool enabledForEmptyIdfa = true;

    static CmpConfig FromJson(const nlohmann::json& section);
    static CmpConfig FromCurrentConfig();
};

}  // namespace Services
