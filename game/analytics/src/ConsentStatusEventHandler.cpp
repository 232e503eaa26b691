/*
 * Logs the consent status to Firebase and stores the same text as a crash-report key, so later
 * crash reports show the consent state.
 */
#include "game/analytics/ConsentStatusEventHandler.h"

#include "game/analytics/AnalyticsPlatform.h"
#include "game/analytics/ConsentStatus.h"
#include "game/analytics/FirebaseEventBuilder.h"

#include "eng/core/Log.h"

namespace Services::Analytics::Handlers {

void ConsentStatusEventHandler::TrackFirebaseEvent(const Events::ConsentStatusEvent& event,
                                                   const GameContext& context,
                                                   const IAnalyticsEvent::IExtender* extender) const
{
    const std::string status = Models::ConsentStatusName(event.Status);
    Platform::IAnalyticsSdk& sdk = AnalyticsPlatform::Current().AnalyticsSdk();
    try {
        FirebaseEventBuilder::Handle("consent_status", extender)
            .WithContext(context)
            .TimeSinceStart()
            .AddParameter("status", status)
            .LogEvent();
    } catch (...) {
        // The key is set even when logging throws, and the exception then continues to the caller.
        // Keep this call in step with the one after the block.
        sdk.SetCrashCustomKey("CMP", status);
        throw;
    }
    sdk.SetCrashCustomKey("CMP", status);
}

}  // namespace Services::Analytics::Handlers
