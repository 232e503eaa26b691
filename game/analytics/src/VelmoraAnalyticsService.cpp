/*
 * Reports ad, notification, challenge, launch, tutorial and purchase events to the Orlenta
 * backend. The public methods choose an event name and a context text, then pass both to the local
 * Send, which looks up the current platform at that moment. Single values go out as bare text,
 * while events with several fields are built as a dictionary and converted to JSON. Nothing is
 * stored between calls, so the methods need no order among themselves.
 */
#include "game/analytics/VelmoraAnalyticsService.h"

#include "game/analytics/AnalyticsConstants.h"
#include "game/analytics/AnalyticsPlatform.h"

#include <string>

namespace Game::Analytics {
namespace {

void Send(std::string_view name, std::string_view context)
{
    Services::Analytics::AnalyticsPlatform::Current().Orlenta().SendEvent(name, context);
}

// The capitalised spelling matches the payer flag text that the no-ads window handler gives
// Firebase.
std::string BoolText(bool value)
{
    return value ? "True" : "False";
}

}  // namespace

// Values keep the types the caller put in the dictionary, unlike the two methods below that build
// their own and turn numbers into text.
void VelmoraAnalyticsService::TrackEvent(std::string_view eventId, const ContextDictionary& parameters)
{
    Send(eventId, BackendContextText::DictionaryToJson(parameters));
}

void VelmoraAnalyticsService::TrackInterstitialStarted(std::string_view placement)
{
    Send(AnalyticsConstants::EVENT_NAME_INTERSTITIAL_START, placement);
}

void VelmoraAnalyticsService::TrackInterstitialNotFilled(std::string_view placement)
{
    Send(AnalyticsConstants::EVENT_NAME_INTERSTITIAL_NOFILL, placement);
}

void VelmoraAnalyticsService::TrackRewardedStarted(std::string_view placement)
{
    Send(AnalyticsConstants::EVENT_NAME_REWARDED_START, placement);
}

void VelmoraAnalyticsService::TrackRewardedCompleted(std::string_view placement)
{
    Send(AnalyticsConstants::EVENT_NAME_REWARDED_COMPLETE, placement);
}

void VelmoraAnalyticsService::TrackPushNotificationOpened(std::string_view notificationData)
{
    Send(AnalyticsConstants::EVENT_NAME_NOTIFICATION_OPENED, notificationData);
}

void VelmoraAnalyticsService::TrackChallengeOpen(int openCount)
{
    // A count of 3 is sent as the bare text 3, not as a JSON object.
    Send(AnalyticsConstants::EVENT_NAME_CHALLENGE_OPEN, std::to_string(openCount));
}

void VelmoraAnalyticsService::TrackChallengeReward(std::string_view rewardObject)
{
    Send(AnalyticsConstants::EVENT_NAME_CHALLENGE_REWARD, rewardObject);
}

void VelmoraAnalyticsService::TrackFirstGameStart(std::string_view configVersion)
{
    Send(AnalyticsConstants::EVENT_NAME_APP_LAUNCH, configVersion);
}

void VelmoraAnalyticsService::TrackTutorialStep(TutorialStep step)
{
    // The label is a temporary string that lives until Send returns, so the view stays valid.
    Send(AnalyticsConstants::EVENT_NAME_TUTOR_STEP, TutorialStepText(step));
}

void VelmoraAnalyticsService::TrackSoftBoughtForHard(int levelNum, bool isPayer, int softAmount,
                                                     int hardPrice)
{
    // The level is used as passed, without the plus one that the event constructors apply, so the
    // caller decides which numbering is reported.
    const ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::to_string(levelNum)},
        {std::string(AnalyticsConstants::PARAM_IS_PAYER), BoolText(isPayer)},
        {std::string(AnalyticsConstants::PARAM_SOFT_COST), std::to_string(softAmount)},
        {std::string(AnalyticsConstants::PARAM_HARD_COST), std::to_string(hardPrice)},
    };
    Send(AnalyticsConstants::EVENT_NAME_SOFT_BOUGHT_FOR_HARD, BackendContextText::DictionaryToJson(context));
}

void VelmoraAnalyticsService::TrackCircleOfferEvent(std::string_view eventID, std::string_view offerID,
                                                    int levelNum, bool isPayer)
{
    // The caller supplies the event name too, so one method covers different circle offer events
    // with the same three fields.
    const ContextDictionary context = {
        {std::string(AnalyticsConstants::PARAM_PRODUCT_ID), std::string(offerID)},
        {std::string(AnalyticsConstants::PARAM_LEVEL_NUMBER), std::to_string(levelNum)},
        {std::string(AnalyticsConstants::PARAM_IS_PAYER), BoolText(isPayer)},
    };
    Send(eventID, BackendContextText::DictionaryToJson(context));
}

}  // namespace Game::Analytics
