#pragma once

#include "game/analytics/FirebaseEventQueue.h"
#include "game/analytics/IAnalyticsService.h"
#include "game/analytics/IGameFacts.h"
#include "game/analytics/ILumenoServices.h"
#include "game/analytics/IOrlentaClient.h"

#include "platform/analytics/IAnalyticsSdk.h"
#include "platform/attribution/IAttributionSdk.h"

#include <atomic>

namespace Services::Analytics {

// The outside services the analytics pipeline, its handlers and its records
// reach: the SDK's main object, the backend client, the analytics and
// attribution SDKs, and the game's facts. It owns the analytics service's
// waiting queue. The services must outlive it.
//
// One is current per process (Current()); start-up installs it before the
// analytics service is made and before any worker thread tracks, and keeps it
// for the life of the process. Until then Current() is a platform whose
// services do nothing (level 0, empty texts, never initialised).
class AnalyticsPlatform {
public:
    AnalyticsPlatform(ILumenoServices& lumeno, IOrlentaClient& orlenta, Platform::IAnalyticsSdk& analyticsSdk,
                      Platform::IAttributionSdk& attribution, Game::Analytics::IGameFacts& facts);
    AnalyticsPlatform(const AnalyticsPlatform&) = delete;
    AnalyticsPlatform& operator=(const AnalyticsPlatform&) = delete;

    ILumenoServices& Lumeno() const { return m_lumeno; }
    IOrlentaClient& Orlenta() const { return m_orlenta; }
    Platform::IAnalyticsSdk& AnalyticsSdk() const { return m_analyticsSdk; }
    Platform::IAttributionSdk& Attribution() const { return m_attribution; }
    Game::Analytics::IGameFacts& Facts() const { return m_facts; }
    FirebaseEventQueue& FirebaseQueue() { return m_firebaseQueue; }

    // The SDK-side analytics service that game code tracks through. Throws
    // std::logic_error "Lumeno is not initialized" until the SDK has set it
    // and reports itself initialised. Any thread.
    IAnalyticsService& Analytics() const;
    // Set by the SDK's start-up once it made the service (which must outlive
    // its use here); nullptr at shutdown.
    void SetAnalyticsService(IAnalyticsService* service) { m_analyticsService.store(service); }

    static AnalyticsPlatform& Current();
    // nullptr restores the do-nothing platform. Not while other threads track.
    static void SetCurrent(AnalyticsPlatform* platform);

private:
    ILumenoServices& m_lumeno;
    IOrlentaClient& m_orlenta;
    Platform::IAnalyticsSdk& m_analyticsSdk;
    Platform::IAttributionSdk& m_attribution;
    Game::Analytics::IGameFacts& m_facts;
    FirebaseEventQueue m_firebaseQueue;
    std::atomic<IAnalyticsService*> m_analyticsService{nullptr};
};

}  // namespace Services::Analytics
