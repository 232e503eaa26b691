/*
 * Turns game happenings into analytics calls: level starts and ends, currency moves, rewards,
 * layout changes and a few others. Most level reports first ask the platform facts for the level
 * type, send one custom event for bonus, challenge and riddle levels, and otherwise send the
 * normal event with an extender. Other reports go to the mediator or to PollexMigration.
 * SubscribeToProfileReports links the currency and layout events to the Track methods, and Guarded
 * keeps their failures away from the sender. AnalyticsPlatform::Analytics throws while the service
 * is not ready, so code calling these reports directly must expect that.
 */
#include "game/analytics/AnalyticsModule.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsMediator.h"
#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/ChallengeHomeTransitionEvent.h"
#include "game/analytics/CurrencyMovedEvent.h"
#include "game/analytics/CustomLevelEvent.h"
#include "game/analytics/FallLevelStartEvent.h"
#include "game/analytics/LayoutStateEvent.h"
#include "game/analytics/LevelCompleteEvent.h"
#include "game/analytics/LevelCompleteEventExtender.h"
#include "game/analytics/LevelFailEvent.h"
#include "game/analytics/LevelFailEventExtender.h"
#include "game/analytics/LevelHomeTransitionEvent.h"
#include "game/analytics/LevelRestartEvent.h"
#include "game/analytics/LevelRestartEventExtender.h"
#include "game/analytics/LevelStartEvent.h"
#include "game/analytics/LevelStartEventExtender.h"
#include "game/analytics/PollexMigration.h"

#include "game/core/DataModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

namespace Game::Analytics {
namespace {

constexpr std::string_view kChannel = "Analytics";

using Services::Analytics::AnalyticsPlatform;

enum class LevelOperation { Start, Complete, Fail, Restart };

// Restart is the last branch of each chain, so a new LevelOperation would get the restart name
// until it has its own test. Normal levels have no custom name and yield an empty view;
// TrackCustomLevel filters them out before it asks.
std::string_view CustomLevelEventName(LevelOperation operation, LevelType type)
{
    using C = AnalyticsConstants;
    switch (type) {
        case LevelType::Bonus:
            return operation == LevelOperation::Start      ? C::EVENT_NAME_BONUS_START
                   : operation == LevelOperation::Complete ? C::EVENT_NAME_BONUS_COMPLETE
                   : operation == LevelOperation::Fail     ? C::EVENT_NAME_BONUS_FAIL
                                                           : C::EVENT_NAME_BONUS_RESTART;
        case LevelType::DailyChallenge:
            return operation == LevelOperation::Start      ? C::EVENT_NAME_CHALLENGE_START
                   : operation == LevelOperation::Complete ? C::EVENT_NAME_CHALLENGE_COMPLETE
                   : operation == LevelOperation::Fail     ? C::EVENT_NAME_CHALLENGE_FAIL
                                                           : C::EVENT_NAME_CHALLENGE_RESTART;
        case LevelType::Riddle:
            return operation == LevelOperation::Start      ? C::EVENT_NAME_RIDDLE_START
                   : operation == LevelOperation::Complete ? C::EVENT_NAME_RIDDLE_COMPLETE
                   : operation == LevelOperation::Fail     ? C::EVENT_NAME_RIDDLE_FAIL
                                                           : C::EVENT_NAME_RIDDLE_RESTART;
        case LevelType::Normal:
            break;
    }
    return {};
}

// The level kind, or none (logged) while no map module runs a level.
std::optional<LevelType> CurrentLevelType(std::string_view report)
{
    const std::optional<LevelType> type = AnalyticsPlatform::Current().Facts().CurrentLevelType();
    if (!type) {
        eng::LogError(kChannel, eng::Str(report, ": no level is loaded; nothing reported"));
    }
    return type;
}

// Sends the custom-level event of a bonus, challenge or riddle level; false
// for a normal level.
bool TrackCustomLevel(LevelOperation operation, LevelType type, const Data::PlayerData& profile)
{
    if (type != LevelType::Bonus && type != LevelType::DailyChallenge && type != LevelType::Riddle) {
        return false;
    }
    // Only daily challenges pass an attempt count; bonus and riddle levels pass -1. The level sent
    // is the stored one plus one, so a stored 0 goes out as 1.
    const int attempts = type == LevelType::DailyChallenge ? profile.GetLastChallengeLevelAttempts() : -1;
    AnalyticsPlatform::Current().Analytics().TrackEvent(Services::Analytics::Events::CustomLevelEvent(
        std::string(CustomLevelEventName(operation, type)), type, profile.UserLevel() + 1, attempts));
    return true;
}

// Null means that the problem is already logged, so callers just return. The pointer leads to data
// reached through the data module: use it at once and do not store it.
const Data::PlayerData* ProfileOrLog(std::string_view report)
{
    Data::DataModule* dataModule = Core::Modules::DataModule();
    if (dataModule == nullptr) {
        eng::LogError(kChannel, eng::Str(report, ": the data module is not loaded; nothing reported"));
        return nullptr;
    }
    return &dataModule->PlayerData();
}

// Drops the fraction toward zero and holds the result in int range: 2.9 gives 2, -2.9 gives -2 and
// 1e12 gives 2147483647. Converting an out-of-range double to int is undefined, so the clamp must
// come before the cast. NaN is handled first because std::clamp would let it through.
int ClampToInt(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    return static_cast<int>(std::clamp(truncated, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// Negating the smallest int would overflow, so that one value maps to the largest int, 2147483647,
// one short of its true magnitude.
int Negate(int value)
{
    return value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -value;
}

// Empty text counts as blank, because all_of is true on an empty range. The span from tab to
// carriage return covers the ASCII whitespace control characters without consulting the locale.
bool IsBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Joins type and id into one text: "booster" and "hammer" give "booster (hammer)", while a blank
// id leaves just "booster".
std::string SpendSource(std::string_view purchaseType, std::string_view purchaseId)
{
    if (IsBlank(purchaseId)) {
        return std::string(purchaseType);
    }
    return eng::Str(purchaseType, " (", purchaseId, ")");
}

std::optional<std::int64_t> WholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12" and "-3" pass, while "12a", "+5", " 7" and values
    // beyond 64 bits do not.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Report failures of the profile's listeners are logged: the profile has
// already stored the change and must not see them.
template <class Report>
void Guarded(std::string_view report, const Report& call)
{
    try {
        call();
    } catch (const std::exception& failure) {
        eng::LogError(kChannel, eng::Str(report, " failed: ", failure.what()));
    } catch (...) {
        // Reached for types not derived from std::exception, which carry no message to log.
        eng::LogError(kChannel, eng::Str(report, " failed"));
    }
}

// Holds the ids needed to undo the subscriptions. They mean something only while active is true;
// the zeros are start values and are not tested.
struct ProfileSubscriptions {
    bool active = false;
    std::uint64_t softIncome = 0;
    std::uint64_t softOutcome = 0;
    std::uint64_t hardIncome = 0;
    std::uint64_t hardOutcome = 0;
    std::uint64_t currencyAmount = 0;
    std::uint64_t layoutState = 0;
};

ProfileSubscriptions& Subscriptions()
{
    // One set serves the whole process, which fits handlers that capture no module instance.
    // Access is not locked, so subscribe and unsubscribe must not run at the same time.
    static ProfileSubscriptions subscriptions;
    return subscriptions;
}

}  // namespace

// Passes through float before the fraction is dropped, so large amounts can change: 16777217 has
// no float form and becomes 16777216. ToLegacyCoins skips that step and keeps 16777217. Merging
// the two would change reported amounts.
int AnalyticsModule::ToReportedCoins(double coins)
{
    if (std::isnan(coins)) {
        return 0;
    }
    // Limits the value to float range first, since narrowing a double beyond it is undefined.
    // ClampToInt then brings the result into int range.
    const double limit = static_cast<double>(std::numeric_limits<float>::max());
    const float narrowed = static_cast<float>(std::clamp(coins, -limit, limit));
    return ClampToInt(static_cast<double>(narrowed));
}

// Serves the currency values sent through PollexMigration, which go from double to int directly.
int AnalyticsModule::ToLegacyCoins(double coins)
{
    return ClampToInt(coins);
}

void AnalyticsModule::LogLevelStarted(const Data::PlayerData& profile)
{
    const std::optional<LevelType> type = CurrentLevelType("LogLevelStarted");
    // The left test guards the dereference: without a type, TrackCustomLevel is not called. A true
    // result means that the custom event is already sent, so the normal one is skipped. The
    // complete, fail and restart reports follow the same pattern.
    if (!type || TrackCustomLevel(LevelOperation::Start, *type, profile)) {
        return;
    }
    AnalyticsPlatform::Current().Analytics().TrackEvent(
        Services::Analytics::Events::LevelStartEvent(profile.UserLevel() + 1),
        std::make_shared<LevelStartEventExtender>(profile.GetLastLevelAttempts()));
}

void AnalyticsModule::LogFallbackLevelStarted(FallbackLevelType fallbackType, std::string replacedLevelName,
                                              std::string levelName)
{
    // No profile is passed in here, so it is fetched from the data module. The level type is not
    // consulted either: the event goes out for whatever level is running.
    const Data::PlayerData* profile = ProfileOrLog("LogFallbackLevelStarted");
    if (profile == nullptr) {
        return;
    }
    AnalyticsPlatform::Current().Analytics().TrackEvent(Services::Analytics::Events::FallLevelStartEvent(
        fallbackType, profile->UserLevel() + 1, std::move(replacedLevelName), std::move(levelName)));
}

void AnalyticsModule::LogLevelCompleted(const Data::PlayerData& profile)
{
    const std::optional<LevelType> type = CurrentLevelType("LogLevelCompleted");
    if (!type || TrackCustomLevel(LevelOperation::Complete, *type, profile)) {
        return;
    }
    // Read before anything is sent: without the counter neither the completion event nor the
    // progress events go out. Custom levels have returned above and do not need it.
    const std::optional<int> balls = AnalyticsPlatform::Current().Facts().LevelCompleteCounter();
    if (!balls) {
        eng::LogError(kChannel, "LogLevelCompleted: no level-complete controller; nothing reported");
        return;
    }
    // Kept in a local so that the completion event and the progress events use the same number.
    const int level = profile.UserLevel() + 1;
    AnalyticsPlatform::Current().Analytics().TrackEvent(
        Services::Analytics::Events::LevelCompleteEvent(level),
        std::make_shared<LevelCompleteEventExtender>(profile.GetLastLevelAttempts(), *balls,
                                                     profile.GetTotalGameplayTime()));
    SendLevelCompleteProgressEvents(level);
}

void AnalyticsModule::LogLevelFailed(const Data::PlayerData& profile)
{
    const std::optional<LevelType> type = CurrentLevelType("LogLevelFailed");
    if (!type || TrackCustomLevel(LevelOperation::Fail, *type, profile)) {
        return;
    }
    // The same precondition as for completion, but a failed level sends no progress events.
    const std::optional<int> balls = AnalyticsPlatform::Current().Facts().LevelCompleteCounter();
    if (!balls) {
        eng::LogError(kChannel, "LogLevelFailed: no level-complete controller; nothing reported");
        return;
    }
    AnalyticsPlatform::Current().Analytics().TrackEvent(
        Services::Analytics::Events::LevelFailEvent(profile.UserLevel() + 1),
        std::make_shared<LevelFailEventExtender>(profile.GetLastLevelAttempts(), *balls));
}

void AnalyticsModule::LogLevelRestarted(const Data::PlayerData& profile)
{
    const std::optional<LevelType> type = CurrentLevelType("LogLevelRestarted");
    if (!type || TrackCustomLevel(LevelOperation::Restart, *type, profile)) {
        return;
    }
    AnalyticsPlatform::Current().Analytics().TrackEvent(
        Services::Analytics::Events::LevelRestartEvent(profile.UserLevel() + 1),
        std::make_shared<LevelRestartEventExtender>(profile.GetLastLevelAttempts()));
}

void AnalyticsModule::SendLevelCompleteProgressEvents(int level)
{
    // Zero is divisible by each step, so without this test level 0 would send all three events.
    if (level <= 0) {
        return;
    }
    // The steps are tested separately, so one level can send several events: 20 sends
    // levels_complete_10 and levels_complete_20, 30 sends the 10 and 30 events, and 60 sends all
    // three.
    for (const int step : {10, 20, 30}) {
        if (level % step == 0) {
            // Goes straight to the SDK, past the analytics service with its handlers and session
            // context.
            AnalyticsPlatform::Current().AnalyticsSdk().LogEvent(eng::Str("levels_complete_", step), {});
        }
    }
}

void AnalyticsModule::TrackLevelToHomeTransition()
{
    const std::optional<LevelType> type = CurrentLevelType("TrackLevelToHomeTransition");
    // Skips the profile lookup when there is no level, so just one error is logged. A profile that
    // is not null therefore implies a type, which makes the dereference below valid.
    const Data::PlayerData* profile = type ? ProfileOrLog("TrackLevelToHomeTransition") : nullptr;
    if (profile == nullptr) {
        return;
    }
    // Daily challenges have their own attempt count and event; bonus and riddle levels share the
    // normal transition event here.
    if (*type == LevelType::DailyChallenge) {
        AnalyticsPlatform::Current().Analytics().TrackEvent(
            ChallengeHomeTransitionEvent(profile->GetLastChallengeLevelAttempts()));
    } else {
        AnalyticsPlatform::Current().Analytics().TrackEvent(
            LevelHomeTransitionEvent(profile->GetLastLevelAttempts()));
    }
}

int AnalyticsModule::GetTotalSoftCurrency()
{
    return ToReportedCoins(AnalyticsPlatform::Current().Facts().SoftCurrency());
}

void AnalyticsModule::TrackSoftIncome(double value, SoftIncomeType softIncomeType)
{
    const int amount = ToReportedCoins(value);
    const std::string reason(SoftIncomeTypeName(softIncomeType));
    AnalyticsPlatform& platform = AnalyticsPlatform::Current();
    // The client is called before Analytics() is asked for, so it gets the income even when that
    // call throws. The total is read now and shows what the game facts hold when the report
    // arrives.
    platform.Orlenta().SoftIncome(amount, GetTotalSoftCurrency(), reason);
    platform.Analytics().TrackEvent(CurrencyMovedEvent(true, amount, reason));
}

void AnalyticsModule::TrackSoftOutcome(double value, std::string_view purchaseType,
                                       std::string_view purchaseId)
{
    const int amount = ToReportedCoins(value);
    AnalyticsPlatform& platform = AnalyticsPlatform::Current();
    // Spending goes out in two forms: the client gets the positive amount and the bare id, the
    // event a negative amount and the joined source. Spending 50 on "booster", "hammer" sends 50
    // with "hammer", then -50 with "booster (hammer)".
    platform.Orlenta().SoftOutcome(amount, GetTotalSoftCurrency(), purchaseId);
    platform.Analytics().TrackEvent(
        CurrencyMovedEvent(true, Negate(amount), SpendSource(purchaseType, purchaseId)));
}

void AnalyticsModule::TrackHardIncome(int value, std::string_view productName)
{
    AnalyticsPlatform& platform = AnalyticsPlatform::Current();
    platform.Orlenta().HardIncome(value, platform.Facts().HardCurrency(), productName);
    // Hard currency is already an int and needs no coin conversion; false marks the event as hard
    // currency.
    platform.Analytics().TrackEvent(CurrencyMovedEvent(false, value, std::string(productName)));
}

void AnalyticsModule::TrackHardOutcome(int value, std::string_view purchaseType, std::string_view purchaseId)
{
    // Uses the same two forms as TrackSoftOutcome: positive for the client, negated for the event.
    AnalyticsPlatform& platform = AnalyticsPlatform::Current();
    platform.Orlenta().HardOutcome(value, platform.Facts().HardCurrency(), purchaseId);
    platform.Analytics().TrackEvent(
        CurrencyMovedEvent(false, Negate(value), SpendSource(purchaseType, purchaseId)));
}

void AnalyticsModule::TrackChallengeReward(const std::vector<ChallengeReward>& rewards)
{
    try {
        // Holds one member per reward kind, in the order the kinds first appear, because
        // ordered_json keeps insertion order.
        nlohmann::ordered_json rewardObject = nlohmann::ordered_json::object();
        for (const auto& [kind, value] : rewards) {
            const auto found = rewardObject.find(kind);
            if (found == rewardObject.end()) {
                rewardObject[kind] = value;
                continue;
            }
            // A repeated kind is merged: "5" and "7" become "12", while "hat" and "cap" become
            // "hat,cap". A joined text is no longer a number, so a later "3" is appended too and
            // gives "hat,cap,3".
            const std::string previous = found->get<std::string>();
            const std::optional<std::int64_t> a = WholeNumber(previous);
            const std::optional<std::int64_t> b = WholeNumber(value);
            *found = a && b ? std::to_string(*a + *b) : previous + "," + value;
        }
        // The dump is compact. The replace handler substitutes invalid UTF-8 bytes; the default
        // handler would throw, and the whole reward report would be lost.
        AnalyticsMediator::Instance().TrackChallengeReward(
            rewardObject.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    } catch (const std::exception& failure) {
        eng::LogError(kChannel, eng::Str("TrackChallengeReward failed: ", failure.what()));
    }
}

void AnalyticsModule::TrackGameStart(std::string_view configVersion)
{
    // Without a mediator, Instance logs an error and returns the no-op service, so this path does
    // not throw for missing setup as AnalyticsPlatform::Analytics does.
    AnalyticsMediator::Instance().TrackGameStart(configVersion);
}

void AnalyticsModule::TrackFirstGameStart(std::string_view configVersion)
{
    AnalyticsMediator::Instance().TrackFirstGameStart(configVersion);
}

void AnalyticsModule::TrackRewardedCompleted(std::string_view rewardedAdId)
{
    AnalyticsMediator::Instance().TrackRewardedCompleted(rewardedAdId);
}

void AnalyticsModule::TrackLayoutState(std::string_view eventName, std::string_view layoutName)
{
    // The views are copied into strings, so the event does not depend on the caller's text once it
    // is handed over.
    AnalyticsPlatform::Current().Analytics().TrackEvent(
        LayoutStateEvent(std::string(eventName), std::string(layoutName)));
}

void AnalyticsModule::TrackGoToGameFromGreenhouse(int greenhouseIndex)
{
    PollexMigration::trackEvent("merge_scene_play", greenhouseIndex);
}

void AnalyticsModule::TrackAppRate(std::string_view mark)
{
    // The mark becomes part of the event name and the value is a constant 1: mark "5" sends
    // app_reviews_5.
    PollexMigration::trackEvent(eng::Str("app_reviews_", mark), 1);
}

void AnalyticsModule::TrackGameplayPlant(const Data::PlayerData& profile, std::string_view galleryFlowerName)
{
    PollexMigration::trackEvent("gameplay_get_flower", ToLegacyCoins(profile.SoftCurrency()),
                                profile.HardCurrency(), galleryFlowerName);
}

void AnalyticsModule::TrackUtilizedPlant(std::string_view galleryFlowerName)
{
    PollexMigration::trackEvent("bin_used_flower", galleryFlowerName);
}

void AnalyticsModule::TrackCurrencyAmount(const Data::PlayerData& profile, std::string_view trigger,
                                          std::string_view mergeSceneLevel)
{
    PollexMigration::trackEvent("currency", ToLegacyCoins(profile.SoftCurrency()), profile.HardCurrency(),
                                trigger, mergeSceneLevel);
}

void AnalyticsModule::SubscribeToProfileReports()
{
    ProfileSubscriptions& subscriptions = Subscriptions();
    // A second round of subscriptions would send each report twice and overwrite the ids needed to
    // remove the first round.
    if (subscriptions.active) {
        return;
    }
    Data::PlayerData::Reports& reports = Data::PlayerData::Events();
    subscriptions.softIncome = reports.softIncome.Subscribe([](double amount, SoftIncomeType type) {
        // Capturing the arguments by reference works because Guarded runs the lambda before the
        // handler returns.
        Guarded("TrackSoftIncome", [&] { TrackSoftIncome(amount, type); });
    });
    subscriptions.softOutcome =
        reports.softOutcome.Subscribe([](double amount, std::string_view type, std::string_view id) {
            Guarded("TrackSoftOutcome", [&] { TrackSoftOutcome(amount, type, id); });
        });
    subscriptions.hardIncome = reports.hardIncome.Subscribe([](int amount, std::string_view productId) {
        Guarded("TrackHardIncome", [&] { TrackHardIncome(amount, productId); });
    });
    subscriptions.hardOutcome =
        reports.hardOutcome.Subscribe([](int amount, std::string_view type, std::string_view id) {
            Guarded("TrackHardOutcome", [&] { TrackHardOutcome(amount, type, id); });
        });
    subscriptions.currencyAmount = reports.currencyAmount.Subscribe(
        [](const Data::PlayerData& profile, std::string_view trigger, std::string_view mergeSceneLevel) {
            Guarded("TrackCurrencyAmount", [&] { TrackCurrencyAmount(profile, trigger, mergeSceneLevel); });
        });
    // Layout events come from their own static source and not from the profile reports, but they
    // are added and removed together with them.
    subscriptions.layoutState = ::Events::LayoutEvents::LayoutEvents::OnLayoutStateTracked().Subscribe(
        [](std::string_view eventName, std::string_view layoutName) {
            Guarded("TrackLayoutState", [&] { TrackLayoutState(eventName, layoutName); });
        });
    // Set last, once the six ids are stored, since UnsubscribeFromProfileReports relies on them
    // when this is true.
    subscriptions.active = true;
}

void AnalyticsModule::UnsubscribeFromProfileReports()
{
    ProfileSubscriptions& subscriptions = Subscriptions();
    if (!subscriptions.active) {
        return;
    }
    Data::PlayerData::Reports& reports = Data::PlayerData::Events();
    reports.softIncome.Unsubscribe(subscriptions.softIncome);
    reports.softOutcome.Unsubscribe(subscriptions.softOutcome);
    reports.hardIncome.Unsubscribe(subscriptions.hardIncome);
    reports.hardOutcome.Unsubscribe(subscriptions.hardOutcome);
    reports.currencyAmount.Unsubscribe(subscriptions.currencyAmount);
    ::Events::LayoutEvents::LayoutEvents::OnLayoutStateTracked().Unsubscribe(subscriptions.layoutState);
    // Clears the flag together with the ids, so a repeated unsubscribe does nothing and a later
    // subscribe starts anew.
    subscriptions = ProfileSubscriptions{};
}

}  // namespace Game::Analytics
