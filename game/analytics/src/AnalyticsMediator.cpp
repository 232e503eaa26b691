/*
 * Fans each tracking call out to a list of analytics services through one process-wide mediator.
 * InitAnalytics builds the mediator with its three services, and Instance hands it out, or a no-op
 * service while there is none. The Track methods wrap the matching service call in a lambda and
 * pass it to ForEachService, which runs it on the services one after another and logs what they
 * throw. Nothing here locks the shared slot, so it has to be set up before other threads use it.
 */
#include "game/analytics/AnalyticsMediator.h"

#include "game/analytics/AdjustAnalyticsService.h"
#include "game/analytics/ExceptionInfo.h"
#include "game/analytics/FirebaseAnalyticsService.h"
#include "game/analytics/NoopAnalyticsService.h"
#include "game/analytics/VelmoraAnalyticsService.h"

#include "eng/core/Log.h"

#include <exception>

namespace Game::Analytics {
namespace {

constexpr std::string_view kChannel = "Analytics";

std::unique_ptr<AnalyticsMediator>& InstanceSlot()
{
    // A function-local static is built on first use, so code that runs during static
    // initialization finds an empty slot and not an unbuilt one.
    static std::unique_ptr<AnalyticsMediator> instance;
    return instance;
}

}  // namespace

AnalyticsMediator::AnalyticsMediator(std::vector<std::unique_ptr<IAnalyticsService>> services)
    : m_services(std::move(services))
{
}

void AnalyticsMediator::InitAnalytics()
{
    // A second call keeps the mediator already in use: replacing it would leave references
    // obtained from Instance dangling.
    if (InstanceSlot()) {
        eng::LogError(kChannel, "AnalyticsMediator.InitAnalytics has already been called");
        return;
    }
    std::vector<std::unique_ptr<IAnalyticsService>> services;
    // The order here is also the order in which ForEachService calls them.
    services.push_back(std::make_unique<VelmoraAnalyticsService>());
    services.push_back(std::make_unique<FirebaseAnalyticsService>());
    services.push_back(std::make_unique<AdjustAnalyticsService>());
    InstanceSlot() = std::make_unique<AnalyticsMediator>(std::move(services));
}

IAnalyticsService& AnalyticsMediator::Instance()
{
    // Callers get a reference in both cases and need no null test. Without a mediator, the error
    // is logged on each call and the no-op service is returned.
    if (InstanceSlot()) {
        return *InstanceSlot();
    }
    eng::LogError(kChannel, "AnalyticsMediator is not initialized, call Init() before use.");
    return NoopAnalyticsService::Instance();
}

// Takes ownership and destroys the previous mediator, so references taken from Instance earlier
// must no longer be used. Passing null empties the slot, after which InitAnalytics can run again.
void AnalyticsMediator::SetInstance(std::unique_ptr<AnalyticsMediator> mediator)
{
    InstanceSlot() = std::move(mediator);
}

template <class Call>
void AnalyticsMediator::ForEachService(const Call& call)
{
    for (const auto& service : m_services) {
        // The try sits inside the loop: if the second of three services throws, the third still
        // gets the call.
        try {
            call(*service);
        } catch (...) {
            const auto failure = Services::Analytics::ExceptionInfo::From(std::current_exception());
            eng::LogError(kChannel, eng::Str(failure.typeName, ": ", failure.message,
                                             failure.stackTrace.empty() ? "" : "\n", failure.stackTrace));
        }
    }
}

void AnalyticsMediator::TrackEvent(std::string_view eventId, const ContextDictionary& parameters)
{
    // Capturing by reference is enough because ForEachService runs the lambda before it returns. A
    // service that needs the id or the parameters later has to copy them.
    ForEachService([&](IAnalyticsService& service) { service.TrackEvent(eventId, parameters); });
}

void AnalyticsMediator::TrackInterstitialStarted(std::string_view placement)
{
    ForEachService([&](IAnalyticsService& service) { service.TrackInterstitialStarted(placement); });
}

void AnalyticsMediator::TrackInterstitialNotFilled(std::string_view placement)
{
    ForEachService([&](IAnalyticsService& service) { service.TrackInterstitialNotFilled(placement); });
}

void AnalyticsMediator::TrackRewardedStarted(std::string_view placement)
{
    ForEachService([&](IAnalyticsService& service) { service.TrackRewardedStarted(placement); });
}

void AnalyticsMediator::TrackRewardedCompleted(std::string_view placement)
{
    ForEachService([&](IAnalyticsService& service) { service.TrackRewardedCompleted(placement); });
}

void AnalyticsMediator::TrackPushNotificationOpened(std::string_view notificationData)
{
    ForEachService(
        [&](IAnalyticsService& service) { service.TrackPushNotificationOpened(notificationData); });
}

void AnalyticsMediator::TrackChallengeOpen(int openCount)
{
    ForEachService([&](IAnalyticsService& service) { service.TrackChallengeOpen(openCount); });
}

void AnalyticsMediator::TrackChallengeReward(std::string_view rewardObject)
{
    ForEachService([&](IAnalyticsService& service) { service.TrackChallengeReward(rewardObject); });
}

void AnalyticsMediator::TrackGameStart(std::string_view configVersion)
{
    ForEachService([&](IAnalyticsService& service) { service.TrackGameStart(configVersion); });
}

void AnalyticsMediator::TrackFirstGameStart(std::string_view configVersion)
{
    ForEachService([&](IAnalyticsService& service) { service.TrackFirstGameStart(configVersion); });
}

void AnalyticsMediator::TrackTutorialStep(TutorialStep step)
{
    ForEachService([&](IAnalyticsService& service) { service.TrackTutorialStep(step); });
}

void AnalyticsMediator::TrackSoftBoughtForHard(int levelNum, bool isPayer, int softAmount, int hardPrice)
{
    ForEachService([&](IAnalyticsService& service) {
        service.TrackSoftBoughtForHard(levelNum, isPayer, softAmount, hardPrice);
    });
}

void AnalyticsMediator::TrackCircleOfferEvent(std::string_view eventID, std::string_view offerID,
                                              int levelNum, bool isPayer)
{
    ForEachService([&](IAnalyticsService& service) {
        service.TrackCircleOfferEvent(eventID, offerID, levelNum, isPayer);
    });
}

void AnalyticsMediator::TrackAdRevenuePaid(std::string_view adUnitId,
                                           const Services::Analytics::Models::MediationAdInfo& adInfo)
{
    ForEachService([&](IAnalyticsService& service) { service.TrackAdRevenuePaid(adUnitId, adInfo); });
}

}  // namespace Game::Analytics
