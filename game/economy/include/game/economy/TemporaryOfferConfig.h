#pragma once

#include "game/economy/RewardData.h"
#include "game/economy/UnlockData.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Game::Offers {

// One pack of the rotation of timed offers.
struct TemporaryOfferSettings {
    std::string ProductId;
    // Rotation order, highest first.
    int Priority = 0;
    // Hours the pack stays on offer (fractions allowed).
    float Duration = 0.0f;
    // The percentage shown on the pack; display only.
    int Discount = 0;
    std::vector<RewardData> Rewards;
    // All must pass for the pack to be chosen; none means always.
    std::vector<UnlockData> UnlockRules;
};

// The configuration's "temporaryOffers" section.
struct TemporaryOfferConfig {
    bool IsEnabled = false;
    std::vector<TemporaryOfferSettings> offerConfigs;

    // The section as read from JSON. A value that is not an object gives
    // nothing; a pack without a text "ProductId", or whose fields have the
    // wrong types, is left out with a log line, and so is a reward or rule
    // that does not read.
    static std::optional<TemporaryOfferConfig> FromJson(const nlohmann::json& section);
    // The section of the installed configuration; nothing when it is absent
    // or not an object (the rotation is then off).
    static std::optional<TemporaryOfferConfig> FromCurrentConfig();
};

// Reads {"Key": n, "Value": text} (a number as Value is taken as its text).
// Nothing, with a log line naming what, when it does not fit.
std::optional<RewardData> RewardDataFromJson(const nlohmann::json& item, std::string_view what);
std::optional<UnlockData> UnlockDataFromJson(const nlohmann::json& item, std::string_view what);
// Every element of an array that reads; a value that is not an array gives none.
std::vector<RewardData> RewardListFromJson(const nlohmann::json& items, std::string_view what);

}  // namespace Game::Offers
