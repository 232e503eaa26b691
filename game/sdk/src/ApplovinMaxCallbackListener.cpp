/*
 * Forwards the mediation SDK's ad events to analytics. Init subscribes to the revenue, loaded and
 * load-failed events of four ad formats, and each handler converts the SDK's data with ToModel
 * before tracking it. The subscription ids are kept with their format so that Shutdown can remove
 * them from the same event sources. The mediation SDK is held by pointer and has to stay alive
 * until Shutdown has run.
 */
#include "game/sdk/ApplovinMaxCallbackListener.h"

#include "game/analytics/AdLoadFailedEvent.h"
#include "game/analytics/AdLoadedEvent.h"
#include "game/analytics/AdRevenuePaidEvent.h"
#include "game/analytics/IAnalyticsService.h"

#include "platform/ads/IMediationSdk.h"

#include "eng/core/Log.h"

#include <sstream>

namespace Services {

using Analytics::Models::AdType;
using Platform::MediationAdFormat;

void ApplovinMaxCallbackListener::Init(Platform::IMediationSdk& mediation,
                                       Analytics::IAnalyticsService* analytics)
{
    // Removes the subscriptions of an earlier Init, without which a second call would have every
    // event tracked twice.
    Shutdown();
    m_mediation = &mediation;
    m_analytics = analytics;
    for (MediationAdFormat format : {MediationAdFormat::Interstitial, MediationAdFormat::Rewarded,
                                     MediationAdFormat::Banner, MediationAdFormat::MRec}) {
        // The handlers receive the ad unit and its data but no AdType, so the type is worked out
        // here once per format and captured.
        const AdType type = ToAdType(format);
        auto& events = mediation.Events(format);
        Subscription s{format, 0, 0, 0};
        s.revenue = events.OnAdRevenuePaidEvent.Subscribe(
            [this, type](const std::string& unit, const Platform::MediationAdInfo& info) {
                OnAdRevenuePaidEvent(type, unit, info);
            });
        s.loaded = events.OnAdLoadedEvent.Subscribe(
            [this, type](const std::string& unit, const Platform::MediationAdInfo& info) {
                OnAdLoadedEvent(type, unit, info);
            });
        s.loadFailed = events.OnAdLoadFailedEvent.Subscribe(
            [this, type](const std::string& unit, const Platform::MediationErrorInfo& error) {
                OnAdLoadFailedEvent(type, unit, error);
            });
        // Stored only after its three ids are filled in, since push_back copies the record as it
        // is at that moment.
        m_subscriptions.push_back(s);
    }
}

void ApplovinMaxCallbackListener::Shutdown()
{
    // The pointer is null before Init and after a Shutdown, so calling this again, or without
    // Init, does nothing. The ids are released before the pointer is cleared because they are
    // looked up through it.
    if (m_mediation != nullptr) {
        for (const auto& s : m_subscriptions) {
            auto& events = m_mediation->Events(s.format);
            events.OnAdRevenuePaidEvent.Unsubscribe(s.revenue);
            events.OnAdLoadedEvent.Unsubscribe(s.loaded);
            events.OnAdLoadFailedEvent.Unsubscribe(s.loadFailed);
        }
    }
    m_subscriptions.clear();
    m_mediation = nullptr;
}

void ApplovinMaxCallbackListener::OnAdRevenuePaidEvent(AdType type, const std::string& adUnitId,
                                                       const Platform::MediationAdInfo& adInfo) const
{
    // Written as a negated comparison so that NaN is refused as well: NaN > 0.0 is false, just as
    // for 0 and -1, while 0.02 passes. Refused values are logged and send no revenue event.
    if (!(adInfo.revenue > 0.0)) {
        std::ostringstream value;
        value << adInfo.revenue;
        eng::LogWarning("Lumeno", "Illegal revenue [" + value.str() + "]");
        return;
    }
    if (m_analytics != nullptr) {
        m_analytics->TrackEvent(Analytics::Events::AdRevenuePaidEvent(type, adUnitId, ToModel(adInfo)));
    }
}

void ApplovinMaxCallbackListener::OnAdLoadedEvent(AdType type, const std::string& adUnitId,
                                                  const Platform::MediationAdInfo& adInfo) const
{
    if (m_analytics != nullptr) {
        m_analytics->TrackEvent(Analytics::Events::AdLoadedEvent(type, adUnitId, ToModel(adInfo)));
    }
}

void ApplovinMaxCallbackListener::OnAdLoadFailedEvent(AdType type, const std::string& adUnitId,
                                                      const Platform::MediationErrorInfo& errorInfo) const
{
    if (m_analytics != nullptr) {
        m_analytics->TrackEvent(Analytics::Events::AdLoadFailedEvent(type, adUnitId, ToModel(errorInfo)));
    }
}

// Copies field by field into the analytics type, with the nested waterfall going through its own
// overload. ApplovinMax uses this conversion for its reward event too, so a change here affects
// both.
Analytics::Models::MediationAdInfo ApplovinMaxCallbackListener::ToModel(const Platform::MediationAdInfo& info)
{
    Analytics::Models::MediationAdInfo model;
    model.networkName = info.networkName;
    model.adUnitId = info.adUnitId;
    model.creativeId = info.creativeId;
    model.networkPlacement = info.networkPlacement;
    model.revenue = info.revenue;
    model.waterfall = ToModel(info.waterfall);
    return model;
}

Analytics::Models::MediationWaterfall ApplovinMaxCallbackListener::ToModel(
    const Platform::MediationWaterfall& waterfall)
{
    Analytics::Models::MediationWaterfall model;
    model.name = waterfall.name;
    model.testName = waterfall.testName;
    model.latencyMillis = waterfall.latencyMillis;
    model.networkResponses = waterfall.networkResponses;
    return model;
}

// The waterfall is converted for failures as well, so a failed load reports the same waterfall
// fields as a successful one.
Analytics::Models::MediationErrorInfo ApplovinMaxCallbackListener::ToModel(
    const Platform::MediationErrorInfo& info)
{
    Analytics::Models::MediationErrorInfo model;
    model.code = info.code;
    model.message = info.message;
    model.waterfall = ToModel(info.waterfall);
    return model;
}

AdType ApplovinMaxCallbackListener::ToAdType(MediationAdFormat format)
{
    // There is no default label, so a compiler that checks enum switches can point out a format
    // added later. MRec leaves the switch and shares the final return, which also gives a defined
    // result for a value outside the listed ones.
    switch (format) {
        case MediationAdFormat::Banner:
            return AdType::Banner;
        case MediationAdFormat::Interstitial:
            return AdType::Interstitial;
        case MediationAdFormat::Rewarded:
            return AdType::Rewarded;
        case MediationAdFormat::MRec:
            break;
    }
    return AdType::MRec;
}

}  // namespace Services
