#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace Services {

// The configuration's "updateRewardConfig" section: when the update popup
// may show and what updating earns. Field names are the JSON keys.
struct UpdateRewardConfig {
    std::int32_t newVersionPopupMinLevel = 0;
    std::int32_t newVersionPopupIntervalHours = 0;
    // Reward records as the configuration gives them: objects with an integer
    // "Key" (the reward kind) and a text "Value"; the rewards code grants them.
    nlohmann::json rewards = nlohmann::json::array();

    // The section read from its JSON; none (logged) when it is not an object
    // or a field has the wrong type. Reward entries that are not reward
    // records are left out, with a warning.
    static std::optional<UpdateRewardConfig> FromJson(const nlohmann::json& section);
    // The section read from the installed configuration record; none when absent.
    static std::optional<UpdateRewardConfig> FromCurrentConfig();
    nlohmann::json ToJson() const;
    // Whether an entry is a reward record.
    static bool IsRewardRecord(const nlohmann::json& entry);
};

}  // namespace Services
