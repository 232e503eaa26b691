#pragma once

#include "platform/attribution/AttributionRecord.h"

#include "eng/routine/Routine.h"

namespace Game::Analytics {

// Polls the attribution SDK for the install attribution after the game start
// and hands it to the backend client. The poll runs on the loader's
// controller: it ends when the loader scene goes. Main thread only.
class AttributionTracker {
public:
    // Seconds of real time between polls.
    static constexpr float kPollIntervalSeconds = 5.0f;

    // Starts TrackAttributionData on the live loader controller; without one
    // logs "Unable to start coroutine, instance missing" and starts nothing.
    static void TryTrackAdjustAttribution();
    // Every 5 s of real time: when the SDK has an attribution whose network
    // differs from the backend client's stored source, sends it. Stops after
    // the wait of a poll that found one within the first five polls; polls on
    // otherwise.
    static eng::Routine TrackAttributionData();
    // Stores the attribution with the backend client (network, campaign,
    // creative, tracker token, attribution id, ad group), then sends
    // "conversion_data" with the AttributionRawData text.
    static void SendAttributionData(const Platform::AttributionRecord& attribution, int tryCount);
};

}  // namespace Game::Analytics
