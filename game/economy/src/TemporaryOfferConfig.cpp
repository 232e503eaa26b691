/*
 * Turns the temporaryOffers section of the configuration into typed offers with their rewards and
 * unlock rules. FromCurrentConfig hands the current section to FromJson, which reads each list
 * entry through OfferFromJson; rewards and rules both end in KeyValueFromJson. An unreadable entry
 * is logged and dropped where it is found, so its neighbours survive. No state is kept between
 * calls, and the text passed as what serves only to name the owner in the log.
 */
#include "game/economy/TemporaryOfferConfig.h"

#include "game/core/LumenoConfig.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace Game::Offers {

namespace {

constexpr std::string_view kChannel = "economy";

// The Value of a reward or rule: its text, or a number written as text.
std::optional<std::string> ValueText(const nlohmann::json& value)
{
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // Whole numbers stay out of the stream below, which keeps six significant digits: it would
    // write 1500000 as 1.5e+06.
    if (value.is_number_integer()) {
        return std::to_string(value.get<std::int64_t>());
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number)) {
            return std::nullopt;
        }
        std::ostringstream text;
        // The classic locale fixes the decimal point and leaves out digit grouping, so 0.5 reads
        // "0.5" whatever the global locale is.
        text.imbue(std::locale::classic());
        text << number;
        return text.str();
    }
    return std::nullopt;
}

template <class Record, class KeyType>
std::optional<Record> KeyValueFromJson(const nlohmann::json& item, std::string_view what)
{
    if (item.is_object()) {
        const auto key = item.find("Key");
        const auto value = item.find("Value");
        if (key != item.end() && key->is_number_integer() && value != item.end()) {
            auto text = ValueText(*value);
            const auto number = key->get<std::int64_t>();
            // The range is checked on the 64-bit number before the cast, so a key such as
            // 4294967297 cannot wrap round to 1 in a narrower type. Whether the number names a
            // value of KeyType is not checked here.
            if (text && number >= 0 && number <= 1000) {
                return Record{static_cast<KeyType>(number), std::move(*text)};
            }
        }
    }
    eng::LogError(kChannel, std::string(what) +
                                ": an entry that is not {\"Key\": number, \"Value\": text} is left out");
    return std::nullopt;
}

// Returns false only for a value of the wrong kind. A missing or null key returns true and leaves
// the field at its default, so callers must test for required keys themselves.
template <class T>
bool ReadField(const nlohmann::json& object, const char* key, T& field)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) {
            return false;
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        // bool comes before the integral branch because std::is_integral_v<bool> is true; the
        // other way round, true and false would be refused as non-numbers.
        if (!it->is_boolean()) {
            return false;
        }
    } else if constexpr (std::is_integral_v<T>) {
        if (!it->is_number_integer()) {
            return false;
        }
    } else {
        if (!it->is_number()) {
            return false;
        }
    }
    field = it->get<T>();
    return true;
}

std::optional<TemporaryOfferSettings> OfferFromJson(const nlohmann::json& item)
{
    TemporaryOfferSettings offer;
    // ReadField accepts a missing id, hence the separate contains and empty tests. The isfinite
    // test is needed as well as the sign test, because NaN < 0 is false. A Duration of zero
    // passes.
    if (!item.is_object() || !item.contains("ProductId") || !ReadField(item, "ProductId", offer.ProductId) ||
        offer.ProductId.empty() || !ReadField(item, "Priority", offer.Priority) ||
        !ReadField(item, "Duration", offer.Duration) || !ReadField(item, "Discount", offer.Discount) ||
        !std::isfinite(offer.Duration) || offer.Duration < 0.0f) {
        eng::LogError(kChannel,
                      "temporaryOffers: an offer without a product id or with fields of the wrong kind "
                      "is left out");
        return std::nullopt;
    }
    const std::string what = "temporaryOffers " + offer.ProductId;
    // A bad reward costs the offer only that reward, not the offer itself.
    if (const auto rewards = item.find("Rewards"); rewards != item.end()) {
        offer.Rewards = RewardListFromJson(*rewards, what);
    }
    if (const auto rules = item.find("UnlockRules"); rules != item.end() && rules->is_array()) {
        for (const auto& rule : *rules) {
            if (auto read = UnlockDataFromJson(rule, what)) {
                offer.UnlockRules.push_back(std::move(*read));
            }
        }
    }
    return offer;
}

}  // namespace

std::optional<RewardData> RewardDataFromJson(const nlohmann::json& item, std::string_view what)
{
    return KeyValueFromJson<RewardData, OfferRewardType>(item, what);
}

std::optional<UnlockData> UnlockDataFromJson(const nlohmann::json& item, std::string_view what)
{
    return KeyValueFromJson<UnlockData, UnlockKeyType>(item, what);
}

std::vector<RewardData> RewardListFromJson(const nlohmann::json& items, std::string_view what)
{
    std::vector<RewardData> rewards;
    if (!items.is_array()) {
        // A null list means no rewards and is not logged; any other kind that is not an array is.
        if (!items.is_null()) {
            eng::LogError(kChannel, std::string(what) + ": the rewards are not a list; none are given");
        }
        return rewards;
    }
    for (const auto& item : items) {
        if (auto reward = RewardDataFromJson(item, what)) {
            rewards.push_back(std::move(*reward));
        }
    }
    return rewards;
}

// Gives nullopt only when the section is not an object. With a wrong IsEnabled the result is still
// a config, switched off, with its offers read.
std::optional<TemporaryOfferConfig> TemporaryOfferConfig::FromJson(const nlohmann::json& section)
{
    if (!section.is_object()) {
        eng::LogError(kChannel, "temporaryOffers is not an object: the timed offers are off");
        return std::nullopt;
    }
    TemporaryOfferConfig config;
    if (!ReadField(section, "IsEnabled", config.IsEnabled)) {
        eng::LogError(kChannel, "temporaryOffers.IsEnabled is not true or false: the timed offers are off");
        config.IsEnabled = false;
    }
    // Offers keep the order of the list, and two with the same ProductId are both kept.
    if (const auto list = section.find("offerConfigs"); list != section.end() && list->is_array()) {
        for (const auto& item : *list) {
            if (auto offer = OfferFromJson(item)) {
                config.offerConfigs.push_back(std::move(*offer));
            }
        }
    }
    return config;
}

std::optional<TemporaryOfferConfig> TemporaryOfferConfig::FromCurrentConfig()
{
    const auto& section = Config::LumenoConfig::Current().temporaryOffers.value;
    if (!section) {
        return std::nullopt;
    }
    return FromJson(*section);
}

}  // namespace Game::Offers
