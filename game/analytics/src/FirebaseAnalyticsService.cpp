/*
 * Sends named game events straight to the analytics SDK, without passing through
 * FirebaseEventQueue. Each tracking method builds its parameter list with the small helpers and
 * hands it to Log, which looks up the current platform's SDK at the time of the call. The shared
 * state is the current config version: TrackGameStart stores it, and the challenge, currency
 * purchase and circle offer events read it back. TrackGameStart therefore has to run before those
 * events if they are to carry a real version.
 */
#include "game/analytics/FirebaseAnalyticsService.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

#include "platform/analytics/AnalyticsParameter.h"

#include <vector>

namespace Game::Analytics {
namespace {

using Parameter = Platform::AnalyticsParameter;

void Log(std::string_view name, const std::vector<Parameter>& parameters)
{
    Services::Analytics::AnalyticsPlatform::Current().AnalyticsSdk().LogEvent(name, parameters);
}

Parameter Text(std::string_view name, std::string_view value)
{
    return Parameter::Text(std::string(name), std::string(value));
}

Parameter Integer(std::string_view name, std::int64_t value)
{
    return Parameter::Integer(std::string(name), value);
}

// Picks the SDK parameter kind from the alternative the value holds, so integers and doubles stay
// numeric and are not flattened to text.
Parameter ToFirebaseParameter(const std::string& name, const ContextValue& value)
{
    if (std::holds_alternative<std::monostate>(value)) {
        // A null value is sent as the text "null", which keeps the parameter present in the event.
        return Parameter::Text(name, "null");
    }
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        return Parameter::Integer(name, *integer);
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return Parameter::Double(name, *number);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return Parameter::Text(name, *text);
    }
    // Alternatives not handled above are sent as the text that BackendContextText makes of them.
    return Parameter::Text(name, BackendContextText::TextForm(value));
}

}  // namespace

// Until TrackGameStart has stored a version this returns "unknown", so dependent events keep the
// same set of parameters.
std::string FirebaseAnalyticsService::ConfigVersion() const
{
    return m_currentConfigVersion.value_or("unknown");
}

// Converts the entries one for one and in order; an empty dictionary still logs the event, with no
// parameters.
void FirebaseAnalyticsService::TrackEvent(std::string_view eventId, const ContextDictionary& parameters)
{
    std::vector<Parameter> converted;
    converted.reserve(parameters.size());
    for (const auto& [name, value] : parameters) {
        converted.push_back(ToFirebaseParameter(name, value));
    }
    Log(eventId, converted);
}

void FirebaseAnalyticsService::TrackInterstitialStarted(std::string_view placement)
{
    Log(AnalyticsConstants::EVENT_NAME_INTERSTITIAL_START,
        {Text(AnalyticsConstants::PARAM_AD_PLACEMENT, placement)});
}

void FirebaseAnalyticsService::TrackRewardedStarted(std::string_view placement)
{
    Log(AnalyticsConstants::EVENT_NAME_REWARDED_START,
        {Text(AnalyticsConstants::PARAM_AD_PLACEMENT, placement)});
}

void FirebaseAnalyticsService::TrackRewardedCompleted(std::string_view placement)
{
    Log(AnalyticsConstants::EVENT_NAME_REWARDED_COMPLETE,
        {Text(AnalyticsConstants::PARAM_AD_PLACEMENT, placement)});
}

void FirebaseAnalyticsService::TrackPushNotificationOpened(std::string_view notificationData)
{
    Log(AnalyticsConstants::EVENT_NAME_NOTIFICATION_OPENED,
        {Text(AnalyticsConstants::PARAM_NOTIFICATION_DATA, notificationData)});
}

// The count comes from the caller, as the service does no counting of its own.
void FirebaseAnalyticsService::TrackChallengeOpen(int openCount)
{
    Log(AnalyticsConstants::EVENT_NAME_CHALLENGE_OPEN,
        {Integer(AnalyticsConstants::PARAM_OPEN_COUNT, openCount),
         Text(AnalyticsConstants::PARAM_CURRENT_CONFIG_VERSION, ConfigVersion())});
}

void FirebaseAnalyticsService::TrackChallengeReward(std::string_view rewardObject)
{
    Log(AnalyticsConstants::EVENT_NAME_CHALLENGE_REWARD,
        {Text(AnalyticsConstants::PARAM_CHALLENGE_REWARD, rewardObject),
         Text(AnalyticsConstants::PARAM_CURRENT_CONFIG_VERSION, ConfigVersion())});
}

void FirebaseAnalyticsService::TrackGameStart(std::string_view configVersion)
{
    // The view is copied into an owned string because later events read it after the caller's
    // buffer may be gone.
    m_currentConfigVersion = std::string(configVersion);
    // Besides being stored, the version becomes a user property. No event is logged by this
    // method.
    Services::Analytics::AnalyticsPlatform::Current().AnalyticsSdk().SetUserProperty(
        AnalyticsConstants::PARAM_CURRENT_CONFIG_VERSION, configVersion);
}

void FirebaseAnalyticsService::TrackFirstGameStart(std::string_view configVersion)
{
    // The property is set before the launch event is logged, so that event is already recorded
    // with it. This method leaves the stored current version alone, so it does not replace a call
    // to TrackGameStart.
    Services::Analytics::AnalyticsPlatform::Current().AnalyticsSdk().SetUserProperty(
        AnalyticsConstants::PARAM_INITIAL_CONFIG_VERSION, configVersion);
    Log(AnalyticsConstants::EVENT_NAME_APP_LAUNCH, {});
}

void FirebaseAnalyticsService::TrackTutorialStep(TutorialStep step)
{
    Log(AnalyticsConstants::EVENT_NAME_TUTOR_STEP, {Text("step", TutorialStepText(step))});
}

// The payer flag is sent as the text "True" or "False", the same spelling FlagText uses for
// described events.
void FirebaseAnalyticsService::TrackSoftBoughtForHard(int levelNum, bool isPayer, int softAmount,
                                                      int hardPrice)
{
    Log(AnalyticsConstants::EVENT_NAME_SOFT_BOUGHT_FOR_HARD,
        {Integer(AnalyticsConstants::PARAM_LEVEL_NUMBER, levelNum),
         Text(AnalyticsConstants::PARAM_IS_PAYER, isPayer ? "True" : "False"),
         Integer(AnalyticsConstants::PARAM_SOFT_COST, softAmount),
         Integer(AnalyticsConstants::PARAM_HARD_COST, hardPrice),
         Text(AnalyticsConstants::PARAM_CURRENT_CONFIG_VERSION, ConfigVersion())});
}

// The caller supplies the event name, so one method serves a family of circle offer events with
// the same parameters. The offer id is sent under the product id key.
void FirebaseAnalyticsService::TrackCircleOfferEvent(std::string_view eventID, std::string_view offerID,
                                                     int levelNum, bool isPayer)
{
    Log(eventID, {Text(AnalyticsConstants::PARAM_PRODUCT_ID, offerID),
                  Integer(AnalyticsConstants::PARAM_LEVEL_NUMBER, levelNum),
                  Text(AnalyticsConstants::PARAM_IS_PAYER, isPayer ? "True" : "False"),
                  Text(AnalyticsConstants::PARAM_CURRENT_CONFIG_VERSION, ConfigVersion())});
}

}  // namespace Game::Analytics
