/*
 * Converts the update-reward section of the game configuration between JSON and
 * UpdateRewardConfig. FromCurrentConfig takes the section from the current LumenoConfig and hands
 * it to FromJson, which does all the checking. ToJson writes the same three keys that FromJson
 * reads, so its output can be stored as text and read back later.
 */
#include "game/sdk/UpdateRewardConfig.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"

#include <limits>

namespace Services {

namespace {

constexpr const char* kChannel = "Lumeno";

// Returns true for a missing key as well, leaving the default in out; false means the key is there
// but unusable, which includes null.
bool ReadInt(const nlohmann::json& section, const char* key, std::int32_t& out)
{
    const auto it = section.find(key);
    if (it == section.end()) {
        return true;
    }
    // The type test must come first, since get would throw on text. The range is checked in 64
    // bits before narrowing, so 3000000000 is refused instead of turning into a different 32-bit
    // number.
    if (!it->is_number_integer() || it->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
        it->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    out = static_cast<std::int32_t>(it->get<std::int64_t>());
    return true;
}

}  // namespace

bool UpdateRewardConfig::IsRewardRecord(const nlohmann::json& entry)
{
    if (!entry.is_object()) {
        return false;
    }
    const auto key = entry.find("Key");
    const auto value = entry.find("Value");
    return key != entry.end() && key->is_number_integer() && value != entry.end() && value->is_string();
}

// A wrong type in one of the section's own fields discards the whole config, while a bad entry
// inside rewards costs just that entry.
std::optional<UpdateRewardConfig> UpdateRewardConfig::FromJson(const nlohmann::json& section)
{
    if (!section.is_object()) {
        eng::LogWarning(kChannel, "updateRewardConfig is not an object and is ignored");
        return std::nullopt;
    }
    UpdateRewardConfig config;
    if (!ReadInt(section, "newVersionPopupMinLevel", config.newVersionPopupMinLevel) ||
        !ReadInt(section, "newVersionPopupIntervalHours", config.newVersionPopupIntervalHours)) {
        eng::LogWarning(kChannel, "updateRewardConfig has a field of the wrong type and is ignored");
        return std::nullopt;
    }
    const auto rewards = section.find("rewards");
    // Missing or null rewards is accepted and leaves the list at its default, unlike a null in the
    // integer fields.
    if (rewards != section.end() && !rewards->is_null()) {
        if (!rewards->is_array()) {
            eng::LogWarning(kChannel, "updateRewardConfig.rewards is not a list and is ignored");
            return std::nullopt;
        }
        for (const nlohmann::json& entry : *rewards) {
            if (IsRewardRecord(entry)) {
                config.rewards.push_back(entry);
            } else {
                eng::LogWarning(kChannel, "An update reward that is not a reward record is left out");
            }
        }
    }
    return config;
}

std::optional<UpdateRewardConfig> UpdateRewardConfig::FromCurrentConfig()
{
    const auto& section = Game::Config::LumenoConfig::Current().updateRewardConfig;
    if (!section.HasValue() || section.value->is_null()) {
        return std::nullopt;
    }
    return FromJson(*section.value);
}

nlohmann::json UpdateRewardConfig::ToJson() const
{
    return {{"newVersionPopupMinLevel", newVersionPopupMinLevel},
            {"newVersionPopupIntervalHours", newVersionPopupIntervalHours},
            {"rewards", rewards}};
}

}  // namespace Services
