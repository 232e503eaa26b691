#pragma once

#include "game/economy/RewardData.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Game::Config {
class LumenoConfig;
}

namespace Game::Data {

// The configuration records of the recurring events, read from the sections
// the core keeps as raw JSON. Every reader validates what it reads: an entry
// that cannot be used is dropped with a log line naming it, and a section that
// leaves nothing usable turns its feature off (the reader returns nothing or
// an empty record), so no remote value can make an event divide by zero, loop
// or index out of range.

// Prizes from JSON objects {"Key": kind number, "Value": text}; unknown kinds
// and malformed entries are dropped (logged with the section's name).
std::vector<Offers::RewardData> ReadRewards(const nlohmann::json& list, const std::string& where);

struct DailyChallengeRewardData {
    int daysToGet = 0;
    std::vector<Offers::RewardData> rewards;
};

struct DailyChallengeMonthData {
    int monthNumber = 0;
    // Asset keys of the month's levels; only names the level key rule accepts.
    std::vector<std::string> dayLevels;
    // Ascending by daysToGet, each at least 1.
    std::vector<DailyChallengeRewardData> chests;
};

struct DailyChallengeConfig {
    std::vector<DailyChallengeMonthData> months;
    int enableFromLevel = 10;
    bool replayForRewarded = true;
    bool autoGenerateMissingMonths = false;

    static DailyChallengeConfig From(const Config::LumenoConfig& config);
    static std::vector<DailyChallengeMonthData> ReadMonths(const nlohmann::json& section);
};

struct DailyBonusConfig {
    int startsFromLevel = 0;
    // Each week holds exactly seven rewards, day 1 first.
    std::vector<std::vector<Offers::RewardData>> weeks;

    static std::optional<DailyBonusConfig> From(const Config::LumenoConfig& config);
    static std::optional<DailyBonusConfig> Read(const nlohmann::json& section);
};

struct WinStreakConfig {
    bool enabled = false;
    int fromLevel = 0;
    // One chest per chain of the day.
    std::vector<std::vector<Offers::RewardData>> chains;

    static std::optional<WinStreakConfig> From(const Config::LumenoConfig& config);
    static std::optional<WinStreakConfig> Read(const nlohmann::json& section);
};

struct LeaderboardConfigData {
    bool isEnabled = false;
    int startingLevel = 0;
    float maxStarsPerCompetition = 200.0f;
    // At least 1 (a section asking for less turns the feature off).
    int durationHours = 8;
    int cooldownHours = 20;
    // The prize sets of places 1, 2 and 3.
    std::vector<std::vector<Offers::RewardData>> firstPlaceChests;
    std::vector<std::vector<Offers::RewardData>> secondPlaceChests;
    std::vector<std::vector<Offers::RewardData>> thirdPlaceChests;

    const std::vector<std::vector<Offers::RewardData>>& PlaceChests(int place) const;

    static LeaderboardConfigData From(const Config::LumenoConfig& config);
    static LeaderboardConfigData Read(const nlohmann::json& section);
};

// The chest room's gift amounts; the constructor holds the defaults used when
// the configuration has no section.
struct ChestRoomRewardsConfig {
    std::vector<std::vector<int>> softCurrencyFirstPrizes;
    std::vector<float> commonPrizes;
    std::vector<float> superPrizes;

    ChestRoomRewardsConfig();
    static ChestRoomRewardsConfig From(const Config::LumenoConfig& config);
    static ChestRoomRewardsConfig Read(const nlohmann::json& section);
};

// The lucky box's gift kinds; stored and configured as their numbers.
enum class ChestGiftType : int {
    GIFT_INCOME = 0,
    GIFT_PLANT = 1,
    GIFT_PIN = 2,
    GIFT_BALL = 3,
    GIFT_HARD = 4,
    GIFT_BALLEFFECT = 5,
};

struct ChestGift {
    ChestGiftType giftType = ChestGiftType::GIFT_INCOME;
    float gainPercent = 0.0f;
    double incomeAmount = 0.0;
    int id = 0;
};

struct LuckyBoxConfig {
    std::string firstLevels = "4,7";
    float coinsLevelRewardMultiplier = 4.0f;
    // Never empty: the built-in lists stand in for missing or unusable sections.
    std::vector<ChestGift> firstGifts;
    std::vector<ChestGift> gifts;

    static LuckyBoxConfig From(const Config::LumenoConfig& config);
    static std::vector<ChestGift> BuiltInFirstGifts();
    static std::vector<ChestGift> BuiltInGifts();
    // The section's chestGifts; nothing when absent or when no entry is usable
    // (negative or non-finite weights are dropped; the weights of a weighted
    // list must add up to more than 0).
    static std::optional<std::vector<ChestGift>> ReadGifts(const nlohmann::json& section,
                                                           const std::string& where, bool weighted = true);
};

// One prize of the gift box and its weight in the draw.
struct GiftBoxEntry {
    Offers::RewardData reward;
    int dropChance = 0;
};

// The gift box on the greenhouse grid ("giftBoxConfig"): the first displayed
// level (userLevel + 1) at which boxes come, and the prizes by weight.
struct GiftBoxConfigData {
    int minLevel = 0;
    // Never empty; every weight is 0 or more.
    std::vector<GiftBoxEntry> rewards;

    // Nothing (the gift box is off, logged) when the section is missing or
    // holds no usable prize; entries with a bad reward or a negative weight
    // are dropped.
    static std::optional<GiftBoxConfigData> From(const Config::LumenoConfig& config);
    static std::optional<GiftBoxConfigData> Read(const nlohmann::json& section);
};

}  // namespace Game::Data
