/*
 * Turns the JSON sections of the configuration into checked settings for the events, the chest
 * room, the lucky box and the gift box. Each From picks its section and, when there is one, a
 * reader walks it with small lookup helpers that replace missing or mistyped values by defaults.
 * Broken list entries are generally dropped one by one instead of failing the section. What
 * remains decides the outcome: some settings fall back to built-in values, while the daily bonus,
 * win streak and gift box return nothing, which means that the event is off.
 */
#include "game/events/EventsConfig.h"

#include "game/core/LumenoConfig.h"
#include "game/level/LevelKeys.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Game::Data {

namespace {

constexpr std::string_view kChannel = "events";

using Json = nlohmann::json;

// Missing and null members look the same to callers, and so does asking a value that is not an
// object, so entries of the wrong shape need no check of their own. The pointer leads into object
// and is good while that JSON lives unchanged.
const Json* Member(const Json& object, const char* name)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(name);
    return it != object.end() && !it->is_null() ? &*it : nullptr;
}

// Falls back silently when the member is missing, and with a warning when it has the wrong type.
// Fractions are cut toward zero, so 7.9 reads as 7, while a text such as "7" is refused.
int IntOr(const Json& object, const char* name, int fallback)
{
    const Json* value = Member(object, name);
    if (value == nullptr) {
        return fallback;
    }
    if (value->is_number_integer()) {
        const auto v = value->get<std::int64_t>();
        // Clamping first keeps the cast in range: 3000000000 becomes 2147483647 instead of
        // wrapping.
        return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
    }
    if (value->is_number_float()) {
        const double v = value->get<double>();
        if (std::isfinite(v)) {
            return static_cast<int>(
                std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
        }
    }
    eng::LogWarning(kChannel, std::string("configuration: \"") + name + "\" is not a number; default kept");
    return fallback;
}

bool BoolOr(const Json& object, const char* name, bool fallback)
{
    const Json* value = Member(object, name);
    if (value == nullptr) {
        return fallback;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    // Numbers pass as flags, 0 for false and anything else for true; the text "true" does not, and
    // keeps the fallback.
    if (value->is_number()) {
        return value->get<double>() != 0.0;
    }
    eng::LogWarning(kChannel, std::string("configuration: \"") + name + "\" is not a bool; default kept");
    return fallback;
}

double DoubleOr(const Json& object, const char* name, double fallback)
{
    const Json* value = Member(object, name);
    if (value != nullptr && value->is_number() && std::isfinite(value->get<double>())) {
        return value->get<double>();
    }
    if (value != nullptr) {
        eng::LogWarning(kChannel,
                        std::string("configuration: \"") + name + "\" is not a finite number; default kept");
    }
    return fallback;
}

// A section set to null counts as absent. The result points at the JSON held by the placeholder,
// so it must not outlive it.
const Json* Section(const Config::ConfigSectionPlaceholder& placeholder)
{
    return placeholder.HasValue() && !placeholder.value->is_null() ? &*placeholder.value : nullptr;
}

// Reads a list whose entries each hold a reward list under member. Sets that end up empty are left
// out, so positions can shift: if entry 1 of 0, 1 and 2 is unusable, entry 2 lands at index 1. A
// missing list gives an empty result without a warning; each caller decides what that means.
std::vector<std::vector<Offers::RewardData>> ReadPrizeSets(const Json& section, const char* name,
                                                           const char* member)
{
    std::vector<std::vector<Offers::RewardData>> sets;
    const Json* list = Member(section, name);
    if (list == nullptr) {
        return sets;
    }
    if (!list->is_array()) {
        eng::LogWarning(kChannel, std::string("configuration: \"") + name + "\" is not a list; none used");
        return sets;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = std::string(name) + "[" + std::to_string(i) + "]";
        const Json* rewards = Member((*list)[i], member);
        std::vector<Offers::RewardData> set =
            rewards != nullptr ? ReadRewards(*rewards, where) : std::vector<Offers::RewardData>{};
        if (set.empty()) {
            eng::LogWarning(kChannel, "configuration: " + where + " holds no usable reward; dropped");
            continue;
        }
        sets.push_back(std::move(set));
    }
    return sets;
}

// Keeps the usable numbers in order and skips negative or non-numeric ones without a warning; for
// [1.5, -2, "x", 3] that leaves 1.5 and 3. The fallback comes back whole when the member is
// missing or nothing usable is left, so the result is empty only if the fallback is.
std::vector<float> FloatList(const Json& object, const char* name, std::vector<float> fallback)
{
    const Json* list = Member(object, name);
    if (list == nullptr) {
        return fallback;
    }
    std::vector<float> values;
    if (list->is_array()) {
        for (const Json& item : *list) {
            if (item.is_number() && std::isfinite(item.get<double>()) && item.get<double>() >= 0.0) {
                values.push_back(item.get<float>());
            }
        }
    }
    if (values.empty()) {
        eng::LogWarning(kChannel,
                        std::string("configuration: \"") + name + "\" has no usable value; defaults kept");
        return fallback;
    }
    return values;
}

}  // namespace

// Shared reader for reward lists. An item survives if its Key is an integer in the accepted range;
// Value is carried over as text and its content is not checked here. Dropped items make the result
// shorter, which callers use to spot bad sets.
std::vector<Offers::RewardData> ReadRewards(const Json& list, const std::string& where)
{
    std::vector<Offers::RewardData> rewards;
    if (!list.is_array()) {
        eng::LogWarning(kChannel, "configuration: " + where + " rewards are not a list");
        return rewards;
    }
    for (const Json& item : list) {
        const Json* key = Member(item, "Key");
        const Json* value = Member(item, "Value");
        // The range is tested on the 64-bit value, so a huge key cannot wrap into a valid kind
        // when it is narrowed below. BallEffect is the upper bound: a kind numbered after it is
        // refused until this check is changed.
        if (key == nullptr || !key->is_number_integer() || key->get<std::int64_t>() < 0 ||
            key->get<std::int64_t>() > static_cast<int>(Offers::OfferRewardType::BallEffect)) {
            eng::LogWarning(kChannel, "configuration: " + where + " has a reward of unknown kind; dropped");
            continue;
        }
        Offers::RewardData reward;
        reward.Key = static_cast<Offers::OfferRewardType>(key->get<int>());
        // A number becomes its JSON text, so 50 and "50" give the same Value. A missing value or
        // one of another type leaves the field as constructed, and the reward is still kept.
        if (value != nullptr && value->is_string()) {
            reward.Value = value->get<std::string>();
        } else if (value != nullptr && value->is_number()) {
            reward.Value = value->dump();
        }
        rewards.push_back(std::move(reward));
    }
    return rewards;
}

// --- daily challenge ----------------------------------------------------------

std::vector<DailyChallengeMonthData> DailyChallengeConfig::ReadMonths(const Json& section)
{
    std::vector<DailyChallengeMonthData> months;
    const Json* list = Member(section, "months");
    if (list == nullptr || !list->is_array()) {
        eng::LogWarning(kChannel, "configuration: dailyChallengeData has no list of months");
        return months;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const std::string where = "dailyChallengeData.months[" + std::to_string(i) + "]";
        DailyChallengeMonthData month;
        month.monthNumber = IntOr(entry, "monthNumber", 0);
        if (month.monthNumber < 1 || month.monthNumber > 12) {
            eng::LogWarning(kChannel,
                            "configuration: " + where + " has no month number from 1 to 12; dropped");
            continue;
        }
        if (const Json* levels = Member(entry, "dayLevels"); levels != nullptr && levels->is_array()) {
            for (const Json& level : *levels) {
                // A refused name leaves no gap: the names after it move up one place in dayLevels.
                if (level.is_string() && LevelModule::LevelKeys::IsValidLevelName(level.get<std::string>())) {
                    month.dayLevels.push_back(level.get<std::string>());
                } else {
                    eng::LogWarning(kChannel,
                                    "configuration: " + where + " refused level name \"" +
                                        LevelModule::LevelKeys::ForLog(
                                            level.is_string() ? level.get<std::string>() : level.dump()) +
                                        "\"");
                }
            }
        }
        if (const Json* chests = Member(entry, "chests"); chests != nullptr && chests->is_array()) {
            for (const Json& chest : *chests) {
                DailyChallengeRewardData reward;
                reward.daysToGet = IntOr(chest, "daysToGet", 0);
                if (reward.daysToGet < 1 || reward.daysToGet > 31) {
                    eng::LogWarning(kChannel,
                                    "configuration: " + where + " has a chest without 1 to 31 days; dropped");
                    continue;
                }
                // A chest without rewards is kept with an empty list; the day count alone can rule
                // a chest out.
                if (const Json* rewards = Member(chest, "rewards")) {
                    reward.rewards = ReadRewards(*rewards, where);
                }
                month.chests.push_back(std::move(reward));
            }
            // Puts the chests in rising order of days whatever order the configuration has; the
            // stable sort leaves chests with equal days as listed.
            std::stable_sort(month.chests.begin(), month.chests.end(),
                             [](const auto& a, const auto& b) { return a.daysToGet < b.daysToGet; });
        }
        months.push_back(std::move(month));
    }
    return months;
}

DailyChallengeConfig DailyChallengeConfig::From(const Config::LumenoConfig& config)
{
    DailyChallengeConfig result;
    result.enableFromLevel = config.dailyChallengeEnableFromLevel;
    result.replayForRewarded = config.dailyChallengeReplayForRewarded;
    result.autoGenerateMissingMonths = config.dailyChallengeAutoGenerateMissingMonths;
    if (const Json* section = Section(config.dailyChallengeData)) {
        result.months = ReadMonths(*section);
    }
    return result;
}

// --- daily bonus --------------------------------------------------------------

std::optional<DailyBonusConfig> DailyBonusConfig::Read(const Json& section)
{
    DailyBonusConfig result;
    result.startsFromLevel = IntOr(section, "startsFromLevel", 0);
    const Json* weeks = Member(section, "weeks");
    if (weeks == nullptr || !weeks->is_array()) {
        eng::LogWarning(kChannel, "configuration: dailyBonus has no list of weeks; the daily bonus is off");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < weeks->size(); ++i) {
        const std::string where = "dailyBonus.weeks[" + std::to_string(i) + "]";
        const Json* rewards = Member((*weeks)[i], "rewards");
        std::vector<Offers::RewardData> week =
            rewards != nullptr ? ReadRewards(*rewards, where) : std::vector<Offers::RewardData>{};
        // Counts what ReadRewards let through, so one reward of unknown kind leaves six and costs
        // the whole week. Each week kept here has exactly seven rewards, so code that indexes days
        // 0 to 6 can rely on it.
        if (week.size() != 7) {
            eng::LogWarning(kChannel, "configuration: " + where + " does not hold seven rewards; dropped");
            continue;
        }
        result.weeks.push_back(std::move(week));
    }
    if (result.weeks.empty()) {
        eng::LogWarning(kChannel, "configuration: dailyBonus has no usable week; the daily bonus is off");
        return std::nullopt;
    }
    return result;
}

std::optional<DailyBonusConfig> DailyBonusConfig::From(const Config::LumenoConfig& config)
{
    const Json* section = Section(config.dailyBonus);
    return section != nullptr ? Read(*section) : std::nullopt;
}

// --- win streak ---------------------------------------------------------------

std::optional<WinStreakConfig> WinStreakConfig::Read(const Json& section)
{
    WinStreakConfig result;
    result.enabled = BoolOr(section, "enabled", false);
    result.fromLevel = IntOr(section, "fromLevel", 0);
    result.chains = ReadPrizeSets(section, "chains", "rewards");
    // The chains alone decide whether there is a result. With usable chains and enabled false the
    // settings are still returned, so having a value does not mean that the streak is on.
    if (result.chains.empty()) {
        eng::LogWarning(kChannel, "configuration: winStreak has no usable chain; the win streak is off");
        return std::nullopt;
    }
    return result;
}

std::optional<WinStreakConfig> WinStreakConfig::From(const Config::LumenoConfig& config)
{
    const Json* section = Section(config.winStreak);
    return section != nullptr ? Read(*section) : std::nullopt;
}

// --- leaderboard --------------------------------------------------------------

const std::vector<std::vector<Offers::RewardData>>& LeaderboardConfigData::PlaceChests(int place) const
{
    // Static so that the returned reference stays valid for places outside 1 to 3; the other
    // references last as long as this object.
    static const std::vector<std::vector<Offers::RewardData>> kNone;
    switch (place) {
        case 1:
            return firstPlaceChests;
        case 2:
            return secondPlaceChests;
        case 3:
            return thirdPlaceChests;
        default:
            return kNone;
    }
}

LeaderboardConfigData LeaderboardConfigData::Read(const Json& section)
{
    LeaderboardConfigData result;
    result.isEnabled = BoolOr(section, "isEnabled", false);
    result.startingLevel = IntOr(section, "startingLevel", 0);
    result.maxStarsPerCompetition = static_cast<float>(DoubleOr(section, "maxStarsPerCompetition", 200.0));
    result.durationHours = IntOr(section, "durationHours", 8);
    // A negative cooldown is raised to 0 instead of switching the leaderboard off.
    result.cooldownHours = std::max(0, IntOr(section, "cooldownHours", 20));
    result.firstPlaceChests = ReadPrizeSets(section, "firstPlaceChests", "prizes");
    result.secondPlaceChests = ReadPrizeSets(section, "secondPlaceChests", "prizes");
    result.thirdPlaceChests = ReadPrizeSets(section, "thirdPlaceChests", "prizes");
    // The upper limit is 8784 hours, or 366 days. A bad duration turns the event off, and the 8
    // put back keeps the field usable for code that computes with it regardless.
    if (result.durationHours < 1 || result.durationHours > 24 * 366) {
        eng::LogWarning(kChannel,
                        "configuration: leaderboardConfig.durationHours is not 1 hour to a year; the "
                        "leaderboard is off");
        result.isEnabled = false;
        result.durationHours = 8;
    }
    // 0 and 1000000 are both allowed; a value outside is replaced by 200 and leaves isEnabled as
    // it is, unlike a bad duration.
    if (result.maxStarsPerCompetition < 0.0f || result.maxStarsPerCompetition > 1.0e6f) {
        eng::LogWarning(kChannel,
                        "configuration: leaderboardConfig.maxStarsPerCompetition out of range; 200 used");
        result.maxStarsPerCompetition = 200.0f;
    }
    return result;
}

LeaderboardConfigData LeaderboardConfigData::From(const Config::LumenoConfig& config)
{
    const Json* section = Section(config.leaderboardConfig);
    return section != nullptr ? Read(*section) : LeaderboardConfigData{};
}

// --- chest room ---------------------------------------------------------------

ChestRoomRewardsConfig::ChestRoomRewardsConfig()
    : softCurrencyFirstPrizes{{125, 150, 325, 200, 225, 250, 275, 325, 375},
                              {525, 650, 1525, 900, 1025, 1150, 1275, 1525, 1775},
                              {525, 650, 1525, 900, 1025, 1150, 1275, 1525, 1775}},
      commonPrizes{1.0f, 1.2f, 1.3f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f},
      superPrizes{5.5f, 6.25f, 7.5f}
{
}

ChestRoomRewardsConfig ChestRoomRewardsConfig::Read(const Json& section)
{
    // Starts from the built-in tables, so each part the section does not mention keeps its values.
    ChestRoomRewardsConfig result;
    if (const Json* first = Member(section, "softCurrencyFirstPrizes")) {
        // Cleared as soon as the member is present: a list in the configuration replaces the
        // built-in tables instead of adding to them, and a member that is not a list leaves none.
        result.softCurrencyFirstPrizes.clear();
        if (first->is_array()) {
            for (const Json& entry : *first) {
                std::vector<int> values;
                if (const Json* list = Member(entry, "values"); list != nullptr && list->is_array()) {
                    for (const Json& v : *list) {
                        if (v.is_number_integer() && v.get<std::int64_t>() >= 0 &&
                            v.get<std::int64_t>() <= INT_MAX) {
                            values.push_back(v.get<int>());
                        }
                    }
                }
                // An empty table would leave its visits without a prize: such
                // visits use the multipliers instead, as later visits do.
                if (values.empty()) {
                    eng::LogWarning(
                        kChannel,
                        "configuration: chestRoomRewards.softCurrencyFirstPrizes ends at an empty entry");
                    // Stops instead of skipping, because the position in the list matters: of a
                    // filled, an empty and a filled entry only the first is kept, so the third
                    // cannot slide into the second's place.
                    break;
                }
                result.softCurrencyFirstPrizes.push_back(std::move(values));
            }
        }
    }
    if (const Json* based = Member(section, "levelRewardBased")) {
        result.commonPrizes = FloatList(*based, "commonPrizes", result.commonPrizes);
        result.superPrizes = FloatList(*based, "superPrizes", result.superPrizes);
    }
    return result;
}

ChestRoomRewardsConfig ChestRoomRewardsConfig::From(const Config::LumenoConfig& config)
{
    const Json* section = Section(config.chestRoomRewards);
    return section != nullptr ? Read(*section) : ChestRoomRewardsConfig{};
}

// --- lucky box ----------------------------------------------------------------

std::vector<ChestGift> LuckyBoxConfig::BuiltInFirstGifts()
{
    return {{ChestGiftType::GIFT_INCOME, 0.5f, 1500.0, 0}, {ChestGiftType::GIFT_INCOME, 0.5f, 2500.0, 0}};
}

std::vector<ChestGift> LuckyBoxConfig::BuiltInGifts()
{
    // The gainPercent shares add up to 1: 0.66 + 0.2 + 0.07 + 0.03 + 0.04. These gifts are used as
    // they stand, without the checks in ReadGifts, so a change here must keep the total above 0.
    return {{ChestGiftType::GIFT_INCOME, 0.66f, 100.0, 0},
            {ChestGiftType::GIFT_INCOME, 0.2f, 300.0, 0},
            {ChestGiftType::GIFT_INCOME, 0.07f, 1000.0, 0},
            {ChestGiftType::GIFT_INCOME, 0.03f, 5000.0, 0},
            {ChestGiftType::GIFT_PLANT, 0.04f, -1.0, 0}};
}

// Returns nothing when the caller should keep its built-in gifts, which From has already put in
// place. With weighted set, the list also needs a total gainPercent above 0: two gifts at 0 each
// are refused then, but pass when weighted is false.
std::optional<std::vector<ChestGift>> LuckyBoxConfig::ReadGifts(const Json& section, const std::string& where,
                                                                bool weighted)
{
    const Json* list = Member(section, "chestGifts");
    if (list == nullptr || !list->is_array()) {
        eng::LogWarning(kChannel,
                        "configuration: " + where + " has no list of chestGifts; built-in gifts used");
        return std::nullopt;
    }
    std::vector<ChestGift> gifts;
    double total = 0.0;
    for (const Json& entry : *list) {
        ChestGift gift;
        // -1 lies below the valid kinds, so a gift without giftType is dropped. A missing
        // gainPercent reads as 0 and does not rule the gift out.
        const int type = IntOr(entry, "giftType", -1);
        gift.gainPercent = static_cast<float>(DoubleOr(entry, "gainPercent", 0.0));
        gift.incomeAmount = DoubleOr(entry, "incomeAmount", 0.0);
        gift.id = IntOr(entry, "id", 0);
        // The share is tested as a float, after narrowing from double, where a very large number
        // may no longer be finite. Amounts down to -1 pass; the built-in plant gift carries -1
        // too.
        if (type < 0 || type > static_cast<int>(ChestGiftType::GIFT_BALLEFFECT) ||
            !(gift.gainPercent >= 0.0f) || !std::isfinite(gift.gainPercent) || gift.incomeAmount < -1.0 ||
            gift.incomeAmount > 1.0e9) {
            eng::LogWarning(kChannel, "configuration: " + where + " has an unusable gift; dropped");
            continue;
        }
        gift.giftType = static_cast<ChestGiftType>(type);
        total += gift.gainPercent;
        gifts.push_back(gift);
    }
    if (gifts.empty() || (weighted && !(total > 0.0))) {
        eng::LogWarning(kChannel, "configuration: " + where + " holds no usable gift; built-in gifts used");
        return std::nullopt;
    }
    return gifts;
}

LuckyBoxConfig LuckyBoxConfig::From(const Config::LumenoConfig& config)
{
    LuckyBoxConfig result;
    result.firstLevels = config.luckyBoxFirstLevels;
    // 0 is accepted; negative and non-finite values become 4.
    result.coinsLevelRewardMultiplier = std::isfinite(config.luckyBoxCoinsLevelRewardMultiplier) &&
                                                config.luckyBoxCoinsLevelRewardMultiplier >= 0.0f
                                            ? config.luckyBoxCoinsLevelRewardMultiplier
                                            : 4.0f;
    result.firstGifts = BuiltInFirstGifts();
    result.gifts = BuiltInGifts();
    if (const Json* first = Section(config.luckyBoxFirstPrizes)) {
        // The first gifts are handed out in order, not drawn: an empty list is
        // a valid "no first gifts", so only a malformed one falls back.
        const Json* list = Member(*first, "chestGifts");
        if (list != nullptr && list->is_array() && list->empty()) {
            result.firstGifts.clear();
        } else if (auto gifts = ReadGifts(*first, "luckyBoxFirstPrizes", false)) {
            result.firstGifts = std::move(*gifts);
        }
    }
    if (const Json* weighted = Section(config.luckyBoxPrizes)) {
        // An empty list counts as unusable here and the built-in gifts stay, unlike for the first
        // gifts.
        if (auto gifts = ReadGifts(*weighted, "luckyBoxPrizes")) {
            result.gifts = std::move(*gifts);
        }
    }
    return result;
}

// --- gift box -----------------------------------------------------------------

std::optional<GiftBoxConfigData> GiftBoxConfigData::Read(const Json& section)
{
    GiftBoxConfigData result;
    result.minLevel = IntOr(section, "minLevel", 0);
    const Json* list = Member(section, "rewards");
    if (list != nullptr && list->is_array()) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string where = "giftBoxConfig.rewards[" + std::to_string(i) + "]";
            const Json& item = (*list)[i];
            const Json* reward = Member(item, "reward");
            // -1 marks a missing dropChance, which drops the prize below; an explicit 0 is kept.
            const int weight = IntOr(item, "dropChance", -1);
            // The single reward is wrapped in a one-item list so that ReadRewards applies the same
            // checks as elsewhere; a result of size 1 means that it passed.
            std::vector<Offers::RewardData> read = reward != nullptr
                                                       ? ReadRewards(Json::array({*reward}), where)
                                                       : std::vector<Offers::RewardData>{};
            if (read.size() != 1 || weight < 0) {
                eng::LogWarning(kChannel, "configuration: " + where + " is not a usable prize; dropped");
                continue;
            }
            result.rewards.push_back({read.front(), weight});
        }
    }
    // GiftBoxRules::Draw returns index 0 as its last resort, so a returned value must hold at
    // least one prize.
    if (result.rewards.empty()) {
        eng::LogWarning(kChannel, "configuration: giftBoxConfig has no usable prize; the gift box is off");
        return std::nullopt;
    }
    return result;
}

std::optional<GiftBoxConfigData> GiftBoxConfigData::From(const Config::LumenoConfig& config)
{
    const Json* section = Section(config.giftBoxConfig);
    if (section == nullptr) {
        eng::LogInfo(kChannel, "configuration: no giftBoxConfig; the gift box is off");
        return std::nullopt;
    }
    return Read(*section);
}

}  // namespace Game::Data
