#pragma once

#include "game/analytics/FallbackLevelType.h"

#include "game/core/SoftIncomeType.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game::Data {
class PlayerData;
}

namespace Game::Analytics {

// The game's tracking calls for the level lifecycle, currency moves, the way
// home from a level, daily-challenge rewards, the game start and the legacy
// single-purpose events. Level numbers are the player's level plus 1. Holds
// no state; reads the current analytics platform (its game facts, backend
// client and the SDK-side service, which throws "Lumeno is not initialized"
// before the SDK is up) and the game-side mediator. A report that needs the
// map module, the level-complete controller or the data module while it is
// missing logs an error and sends nothing. Main thread only.
class AnalyticsModule {
public:
    // One daily-challenge reward: the reward kind's name ("Coins", "Hard",
    // ...) and its value text.
    using ChallengeReward = std::pair<std::string, std::string>;

    static void LogLevelStarted(const Data::PlayerData& profile);
    // The player's level (from the data module) with the level that was
    // asked for and the one loaded instead.
    static void LogFallbackLevelStarted(FallbackLevelType fallbackType, std::string replacedLevelName,
                                        std::string levelName);
    static void LogLevelCompleted(const Data::PlayerData& profile);
    static void LogLevelFailed(const Data::PlayerData& profile);
    static void LogLevelRestarted(const Data::PlayerData& profile);
    // "levels_complete_10", "_20", "_30" straight to the analytics SDK for
    // each step the level number is a multiple of; nothing for 0 or below.
    static void SendLevelCompleteProgressEvents(int level);
    static void TrackLevelToHomeTransition();

    // Backend report first (amount, balance after the move, place), then a
    // CurrencyMovedEvent. Coin amounts pass through single precision, then
    // are truncated and held to the 32-bit range.
    static void TrackSoftIncome(double value, SoftIncomeType softIncomeType);
    static void TrackSoftOutcome(double value, std::string_view purchaseType, std::string_view purchaseId);
    static void TrackHardIncome(int value, std::string_view productName);
    static void TrackHardOutcome(int value, std::string_view purchaseType, std::string_view purchaseId);
    static int GetTotalSoftCurrency();

    // The rewards as a JSON object of kind name -> value text, in order. Two
    // rewards of one kind are merged into one member (whole numbers summed,
    // other texts joined with ","). Never throws: a failure is logged.
    static void TrackChallengeReward(const std::vector<ChallengeReward>& rewards);
    static void TrackGameStart(std::string_view configVersion);
    static void TrackFirstGameStart(std::string_view configVersion);
    static void TrackRewardedCompleted(std::string_view rewardedAdId);
    // A screen switch ("layout_activated" or "layout_deactivated") as a LayoutStateEvent.
    static void TrackLayoutState(std::string_view eventName, std::string_view layoutName);

    // Legacy backend events.
    static void TrackGoToGameFromGreenhouse(int greenhouseIndex);
    static void TrackAppRate(std::string_view mark);
    static void TrackGameplayPlant(const Data::PlayerData& profile, std::string_view galleryFlowerName);
    static void TrackUtilizedPlant(std::string_view galleryFlowerName);
    static void TrackCurrencyAmount(const Data::PlayerData& profile, std::string_view trigger,
                                    std::string_view mergeSceneLevel);

    // Listens to the player profile's reports (currency income, outcome and
    // amounts) and to the screen switches (LayoutEvents::OnLayoutStateTracked)
    // and turns them into the calls above; a failed report is logged, never
    // thrown into the sender. Idempotent.
    static void SubscribeToProfileReports();
    static void UnsubscribeFromProfileReports();

    // Coins as reports carry them: through single precision, truncated toward
    // zero, held to the 32-bit range (a non-number gives 0).
    static int ToReportedCoins(double coins);
    // Coins as the legacy events carry them: truncated, held to the 32-bit range.
    static int ToLegacyCoins(double coins);
};

}  // namespace Game::Analytics
