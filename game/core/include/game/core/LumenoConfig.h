#pragma once

#include "game/core/ConfigSectionPlaceholder.h"
#include "game/core/LevelCompleteFlow.h"
#include "game/core/LocalPlantsHolder.h"
#include "game/core/NewMetaMigrationConfig.h"
#include "game/core/StringArrayData.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Config {

// Every tunable value of the game, with the built-in defaults. The JSON keys
// of the configuration's "game_config" object are the field names. Features
// read the record the in-house SDK installed (Current()); nothing in the game
// writes to it after start-up.
//
// Sections typed ConfigSectionPlaceholder belong to features that parse their
// own record from the kept JSON.
class LumenoConfig {
public:
    // Pool sizes come from the network; more than this many balls is refused.
    static constexpr std::int32_t kMaxBallPoolSize = 1000;

    LumenoConfig();
    virtual ~LumenoConfig() = default;
    LumenoConfig(const LumenoConfig&) = default;
    LumenoConfig& operator=(const LumenoConfig&) = default;

    // True when chest keys are placed in levels (chestKeyEnabled is not 0).
    bool KeysEnabled() const { return chestKeyEnabled != 0; }

    // Lays the members of a "game_config" object over this record, field by
    // field: a missing key keeps the field's current value, a value of the
    // wrong type keeps it too and is logged, unknown keys are ignored. Returns
    // false (and changes nothing) when the value is not a JSON object.
    virtual bool Overlay(const nlohmann::json& gameConfig);
    // Parses a whole configuration text and overlays its "game_config"
    // object. Unreadable text, text nested deeper than kMaxConfigNesting
    // (JsonNesting.h) or a missing object is logged and changes nothing;
    // returns whether an object was overlaid.
    bool OverlayFromConfigurationText(std::string_view text);
    // The record as a "game_config" object (every field, declaration order).
    virtual nlohmann::json ToJson() const;

    // The record the game reads: the one installed by the in-house SDK once
    // it has read the configuration, the built-in defaults before that.
    // Main thread only.
    static const LumenoConfig& Current();
    // Installs the record Current() returns; nullptr goes back to the defaults.
    static void SetCurrent(std::shared_ptr<const LumenoConfig> config);

    // Calls visitor(jsonKey, field) for every field in declaration order, and
    // visitor.Limited(jsonKey, field, min, max) for integers held to a range
    // and visitor.AtLeast(jsonKey, field, min) for numbers with a lower bound.
    template <class Visitor>
    void VisitFields(Visitor& visitor);

    std::optional<StringArrayData> bonusLevels;
    std::optional<LocalPlantsHolder> plantsData;
    ConfigSectionPlaceholder adSegmentConfig;
    // A list of notification records.
    ConfigSectionPlaceholder scheduledNotifications;
    bool fixedNotificationEnabled = true;
    bool ballPooling = true;
    std::int32_t ballPoolingMaxCapacity = 150;
    std::int32_t ballPoolingPreInstance = 75;
    bool enableInterstitialOnAppMaximize = false;
    std::int32_t rewardedPlantEnabledFromLevel = 15;
    std::int32_t rewardedPlantTimeoutMinutes = 10;
    std::int32_t rewardedPlantDurationMinutes = 15;
    std::int32_t rewardedPlantPrice = 10;
    bool newHardShopEnabled = false;
    // The three soundAds fields are configured but change no behaviour.
    bool soundAdsEnabled = false;
    std::int32_t soundAdsStartLevel = 6;
    std::int32_t soundAdsLevelInterval = 3;
    float giftBoxRewardedCooldownOverride = 0.0f;
    std::int32_t hardShopShowFromLevel = 15;
    ConfigSectionPlaceholder dailyBonus;
    ConfigSectionPlaceholder levelShop;
    ConfigSectionPlaceholder roomsConfig;
    ConfigSectionPlaceholder sequenceOfferConfig;
    ConfigSectionPlaceholder puzzleCollection;
    ConfigSectionPlaceholder riddleConfig;
    ConfigSectionPlaceholder winStreak;
    ConfigSectionPlaceholder updateRewardConfig;
    ConfigSectionPlaceholder giftBoxConfig;
    // Fresh (an empty object: the leaderboard record's own defaults).
    ConfigSectionPlaceholder leaderboardConfig;
    // Fresh, with durationMinutes 30.
    ConfigSectionPlaceholder ballEffectConfig;
    ConfigSectionPlaceholder hardCurrencyShopConfig;
    ConfigSectionPlaceholder bin;
    ConfigSectionPlaceholder noAdsOfferConfig;
    bool isBannerAtFinish = false;
    bool isBannerAtGameplay = false;
    std::int32_t bannerStartLevel = 0;
    std::int32_t startInter = 5;
    bool noInternetBlockerEnabled = true;
    bool rouletteOnNormalLevels = false;
    // -1: never.
    std::int32_t showNoAdsQuestionAfterLevel = -1;
    bool levelCompletionRewardEnabled = true;
    float socialButtonsRewardLevelRewardMultiplier = 2.0f;
    float levelShopCoinsLevelRewardMultiplier = 5.0f;
    float luckyBoxCoinsLevelRewardMultiplier = 4.0f;
    std::int32_t migration0ConsolationReward = 50;
    bool coinsForGemExchangeEnabled = true;
    float coinsForGem = 100.0f;
    std::string socialInstagramFollowLink;
    std::string socialFacebookFollowLink;
    std::int32_t coinsFor1Star = 10;
    std::int32_t coinsFor2Star = 20;
    std::int32_t coinsFor3Star = 30;
    LevelCompleteFlow levelCompleteFlow;
    std::int32_t maxTutorialEncounters = 0;
    bool requestNotificationsAuthorizationAfterFirstPlant = false;
    float initialSoftCurrency = 1000.0f;
    std::int32_t initialHardCurrency = 0;
    std::int32_t chestKeyEnabled = 1;
    // Comma lists of level numbers; empty means no value.
    std::string chestKeyFirstLevels = "2,3,5,7";
    std::string backColorFirstLevelsGallery1;
    std::string backTextureFirstLevelsGallery1 = "7,3,10,6,0,7,0,10,6,3,7";
    bool colorAnimationEnabled = false;
    std::vector<std::string> schemas;
    std::string bonusLevelsFirst = "2,4";
    std::int32_t bonusLevelsMaxCoins = 15;
    std::int32_t bonusLevelsInterval = 5;
    std::int32_t bonusLevelsEnabled = 1;
    std::int32_t backColorIntervalLevel = 2;
    std::int32_t backTextureIntervalLevel = 3;
    ConfigSectionPlaceholder chestRoomRewards;
    NewMetaMigrationConfig metaMigrationConfig;
    float yGravity = -4.9f;
    float ballsFriction = 0.02f;
    float waterFriction = 0.0f;
    // World units.
    float minSlideDistWorld = 2.0f;
    float maxTapErrorFromSpeed0 = 0.02f;
    float maxTapErrorFromSpeed1 = 0.1f;
    std::int32_t tapToStartDisableLevel = 6;
    std::int32_t drawTutorialActive = 1;
    std::int32_t showRateAtLevel = 3;
    std::int32_t minRateForRealRate = 3;
    std::string androidAppURL;
    float cameraYOffset = 4.5f;
    float cameraZDistance = -37.4f;
    ConfigSectionPlaceholder dailyChallengeData;
    std::int32_t dailyChallengeEnableFromLevel = 10;
    bool dailyChallengeReplayForRewarded = true;
    bool enableDailyChallengeInterstitials = true;
    bool dailyChallengeAutoGenerateMissingMonths = false;
    std::int32_t enableFreeCoinsFromLevel = 5;
    ConfigSectionPlaceholder temporaryOffers;
    std::string luckyBoxFirstLevels = "4,7";
    // Seconds.
    float luckyBoxNoThanksTimeout = 3.0f;
    ConfigSectionPlaceholder luckyBoxPrizes;
    ConfigSectionPlaceholder luckyBoxFirstPrizes;
    std::string levelShopFirstLevels = "1";
    double levelShopSkinSoftCost = 0.6;
    std::int32_t levelShopSkinHardCost = 20;
    std::int32_t levelShopSoftHardCost = 20;
    std::int32_t loadGalleryAtAppStartAfterLevel = 20;
    // Seconds.
    float nextAppearDelay = 0.6f;
    // Comma list of fractions of the pot for one, two and three stars.
    std::string levelCompleteStarsPercent = "0.7,0.8,0.9";
    // Seconds.
    std::int32_t freeCoinsCooldown = 300;
    std::int32_t freeCoinsFixedPrize = 1000;
    float shopMinPinPriceCoefficient = 0.6f;
    float shopMinBallCoefficient = 0.6f;
    std::int32_t shopMinimalPinPrise = 10000;
    std::int32_t shopMinimalBallPrise = 10000;
    std::int32_t shopBuyPinEveryXLevel = 3;
    std::int32_t shopBuyBallEveryXLevel = 3;
    std::int32_t shopPinAndBallsOpenOnLevel = 5;
    std::int32_t shopPinAndBallsOpenInterval = 6;
    std::int32_t shopSuperPinMinutesInterval = 240;
    std::int32_t shopSuperBallMinutesInterval = 240;
    std::int32_t afterFailedInterstitialsEnabled = 1;
    // The level list (names, fallbacks and chunk lists).
    ConfigSectionPlaceholder levels;
    std::int32_t impressionMaxTrackingDays = 7;
    std::vector<std::string> impressionEvents;
    bool shouldShowSecondFlowerTutorRoom = false;
    // The analytics service's event switches; fresh (an empty object).
    ConfigSectionPlaceholder firebaseEvents;
};

template <class Visitor>
void LumenoConfig::VisitFields(Visitor& v)
{
    v("bonusLevels", bonusLevels);
    v("plantsData", plantsData);
    v("adSegmentConfig", adSegmentConfig);
    v("scheduledNotifications", scheduledNotifications);
    v("fixedNotificationEnabled", fixedNotificationEnabled);
    v("ballPooling", ballPooling);
    v.Limited("ballPoolingMaxCapacity", ballPoolingMaxCapacity, 0, kMaxBallPoolSize);
    v.Limited("ballPoolingPreInstance", ballPoolingPreInstance, 0, kMaxBallPoolSize);
    v("enableInterstitialOnAppMaximize", enableInterstitialOnAppMaximize);
    v("rewardedPlantEnabledFromLevel", rewardedPlantEnabledFromLevel);
    v("rewardedPlantTimeoutMinutes", rewardedPlantTimeoutMinutes);
    v("rewardedPlantDurationMinutes", rewardedPlantDurationMinutes);
    v("rewardedPlantPrice", rewardedPlantPrice);
    v("newHardShopEnabled", newHardShopEnabled);
    v("soundAdsEnabled", soundAdsEnabled);
    v("soundAdsStartLevel", soundAdsStartLevel);
    v("soundAdsLevelInterval", soundAdsLevelInterval);
    v("giftBoxRewardedCooldownOverride", giftBoxRewardedCooldownOverride);
    v("hardShopShowFromLevel", hardShopShowFromLevel);
    v("dailyBonus", dailyBonus);
    v("levelShop", levelShop);
    v("roomsConfig", roomsConfig);
    v("sequenceOfferConfig", sequenceOfferConfig);
    v("puzzleCollection", puzzleCollection);
    v("riddleConfig", riddleConfig);
    v("winStreak", winStreak);
    v("updateRewardConfig", updateRewardConfig);
    v("giftBoxConfig", giftBoxConfig);
    v("leaderboardConfig", leaderboardConfig);
    v("ballEffectConfig", ballEffectConfig);
    v("hardCurrencyShopConfig", hardCurrencyShopConfig);
    v("bin", bin);
    v("noAdsOfferConfig", noAdsOfferConfig);
    v("isBannerAtFinish", isBannerAtFinish);
    v("isBannerAtGameplay", isBannerAtGameplay);
    v("bannerStartLevel", bannerStartLevel);
    v("startInter", startInter);
    v("noInternetBlockerEnabled", noInternetBlockerEnabled);
    v("rouletteOnNormalLevels", rouletteOnNormalLevels);
    v("showNoAdsQuestionAfterLevel", showNoAdsQuestionAfterLevel);
    v("levelCompletionRewardEnabled", levelCompletionRewardEnabled);
    v("socialButtonsRewardLevelRewardMultiplier", socialButtonsRewardLevelRewardMultiplier);
    v("levelShopCoinsLevelRewardMultiplier", levelShopCoinsLevelRewardMultiplier);
    v("luckyBoxCoinsLevelRewardMultiplier", luckyBoxCoinsLevelRewardMultiplier);
    v("migration0ConsolationReward", migration0ConsolationReward);
    v("coinsForGemExchangeEnabled", coinsForGemExchangeEnabled);
    v("coinsForGem", coinsForGem);
    v("socialInstagramFollowLink", socialInstagramFollowLink);
    v("socialFacebookFollowLink", socialFacebookFollowLink);
    v("coinsFor1Star", coinsFor1Star);
    v("coinsFor2Star", coinsFor2Star);
    v("coinsFor3Star", coinsFor3Star);
    v("levelCompleteFlow", levelCompleteFlow);
    v("maxTutorialEncounters", maxTutorialEncounters);
    v("requestNotificationsAuthorizationAfterFirstPlant", requestNotificationsAuthorizationAfterFirstPlant);
    v("initialSoftCurrency", initialSoftCurrency);
    v("initialHardCurrency", initialHardCurrency);
    v("chestKeyEnabled", chestKeyEnabled);
    v("chestKeyFirstLevels", chestKeyFirstLevels);
    v("backColorFirstLevelsGallery1", backColorFirstLevelsGallery1);
    v("backTextureFirstLevelsGallery1", backTextureFirstLevelsGallery1);
    v("colorAnimationEnabled", colorAnimationEnabled);
    v("schemas", schemas);
    v("bonusLevelsFirst", bonusLevelsFirst);
    v("bonusLevelsMaxCoins", bonusLevelsMaxCoins);
    v("bonusLevelsInterval", bonusLevelsInterval);
    v("bonusLevelsEnabled", bonusLevelsEnabled);
    v("backColorIntervalLevel", backColorIntervalLevel);
    v("backTextureIntervalLevel", backTextureIntervalLevel);
    v("chestRoomRewards", chestRoomRewards);
    v("metaMigrationConfig", metaMigrationConfig);
    v("yGravity", yGravity);
    v.AtLeast("ballsFriction", ballsFriction, 0.0f);
    v.AtLeast("waterFriction", waterFriction, 0.0f);
    v("minSlideDistWorld", minSlideDistWorld);
    v("maxTapErrorFromSpeed0", maxTapErrorFromSpeed0);
    v("maxTapErrorFromSpeed1", maxTapErrorFromSpeed1);
    v("tapToStartDisableLevel", tapToStartDisableLevel);
    v("drawTutorialActive", drawTutorialActive);
    v("showRateAtLevel", showRateAtLevel);
    v("minRateForRealRate", minRateForRealRate);
    v("androidAppURL", androidAppURL);
    v("cameraYOffset", cameraYOffset);
    v("cameraZDistance", cameraZDistance);
    v("dailyChallengeData", dailyChallengeData);
    v("dailyChallengeEnableFromLevel", dailyChallengeEnableFromLevel);
    v("dailyChallengeReplayForRewarded", dailyChallengeReplayForRewarded);
    v("enableDailyChallengeInterstitials", enableDailyChallengeInterstitials);
    v("dailyChallengeAutoGenerateMissingMonths", dailyChallengeAutoGenerateMissingMonths);
    v("enableFreeCoinsFromLevel", enableFreeCoinsFromLevel);
    v("temporaryOffers", temporaryOffers);
    v("luckyBoxFirstLevels", luckyBoxFirstLevels);
    v("luckyBoxNoThanksTimeout", luckyBoxNoThanksTimeout);
    v("luckyBoxPrizes", luckyBoxPrizes);
    v("luckyBoxFirstPrizes", luckyBoxFirstPrizes);
    v("levelShopFirstLevels", levelShopFirstLevels);
    v("levelShopSkinSoftCost", levelShopSkinSoftCost);
    v("levelShopSkinHardCost", levelShopSkinHardCost);
    v("levelShopSoftHardCost", levelShopSoftHardCost);
    v("loadGalleryAtAppStartAfterLevel", loadGalleryAtAppStartAfterLevel);
    v("nextAppearDelay", nextAppearDelay);
    v("levelCompleteStarsPercent", levelCompleteStarsPercent);
    v("freeCoinsCooldown", freeCoinsCooldown);
    v("freeCoinsFixedPrize", freeCoinsFixedPrize);
    v("shopMinPinPriceCoefficient", shopMinPinPriceCoefficient);
    v("shopMinBallCoefficient", shopMinBallCoefficient);
    v("shopMinimalPinPrise", shopMinimalPinPrise);
    v("shopMinimalBallPrise", shopMinimalBallPrise);
    v("shopBuyPinEveryXLevel", shopBuyPinEveryXLevel);
    v("shopBuyBallEveryXLevel", shopBuyBallEveryXLevel);
    v("shopPinAndBallsOpenOnLevel", shopPinAndBallsOpenOnLevel);
    v("shopPinAndBallsOpenInterval", shopPinAndBallsOpenInterval);
    v("shopSuperPinMinutesInterval", shopSuperPinMinutesInterval);
    v("shopSuperBallMinutesInterval", shopSuperBallMinutesInterval);
    v("afterFailedInterstitialsEnabled", afterFailedInterstitialsEnabled);
    v("levels", levels);
    v("impressionMaxTrackingDays", impressionMaxTrackingDays);
    v("impressionEvents", impressionEvents);
    v("shouldShowSecondFlowerTutorRoom", shouldShowSecondFlowerTutorRoom);
    v("firebaseEvents", firebaseEvents);
}

}  // namespace Game::Config
