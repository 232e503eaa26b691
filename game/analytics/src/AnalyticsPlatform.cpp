/*
 * Holds the references through which analytics code reaches the game and its SDKs, and keeps the
 * current set for the process. Current returns the platform given to SetCurrent, or else a null
 * platform, so callers need no null test. A platform does not own the objects passed to its
 * constructor, so they must outlive it. Analytics is stricter than the quiet null objects: it
 * throws until a service is set and IsInitialized is true.
 */
#include "game/analytics/AnalyticsPlatform.h"

#include "game/analytics/NoGameFacts.h"

#include "platform/analytics/NullAnalyticsSdk.h"
#include "platform/attribution/NullAttributionSdk.h"

#include <atomic>
#include <stdexcept>

namespace Services::Analytics {
namespace {

class NullLumeno final : public ILumenoServices {
public:
    // False here makes Analytics() throw on the null platform and makes AnalyticsService::Track
    // queue its events.
    bool IsInitialized() const override { return false; }
    void Log(std::string_view) override {}
    std::string CampaignTypeName() const override { return "Organic"; }
    double RealtimeSinceStartup() const override { return 0.0; }
    std::string AttributionAppToken() const override { return {}; }
    std::string MediationCountryCode() const override { return {}; }
};

class NullOrlenta final : public IOrlentaClient {
public:
    bool IsDebugDevice() const override { return false; }
    void SendEvent(std::string_view, std::string_view) override {}
    void LevelStart(int) override {}
    void LevelComplete(int, std::string_view) override {}
    void LevelFail(int, std::string_view) override {}
    void SoftIncome(int, int, std::string_view) override {}
    void SoftOutcome(int, int, std::string_view) override {}
    void HardIncome(int, int, std::string_view) override {}
    void HardOutcome(int, int, std::string_view) override {}
    std::optional<std::string> Source() const override { return std::nullopt; }
    void SendAttribution(std::string_view, std::string_view, std::string_view, std::string_view,
                         std::string_view, std::string_view) override
    {
    }
};

AnalyticsPlatform& NullPlatform()
{
    // Statics are destroyed in reverse order of construction, so the platform goes before the
    // objects it refers to.
    static NullLumeno lumeno;
    static NullOrlenta orlenta;
    static Platform::NullAnalyticsSdk analyticsSdk;
    static Platform::NullAttributionSdk attribution;
    static Game::Analytics::NoGameFacts facts;
    static AnalyticsPlatform platform(lumeno, orlenta, analyticsSdk, attribution, facts);
    return platform;
}

std::atomic<AnalyticsPlatform*> g_current{nullptr};

}  // namespace

AnalyticsPlatform::AnalyticsPlatform(ILumenoServices& lumeno, IOrlentaClient& orlenta,
                                     Platform::IAnalyticsSdk& analyticsSdk,
                                     Platform::IAttributionSdk& attribution,
                                     Game::Analytics::IGameFacts& facts)
    : m_lumeno(lumeno),
      m_orlenta(orlenta),
      m_analyticsSdk(analyticsSdk),
      m_attribution(attribution),
      m_facts(facts),
      m_firebaseQueue(analyticsSdk)
{
}

IAnalyticsService& AnalyticsPlatform::Analytics() const
{
    // Loaded once, so the pointer that is tested is also the one returned, even if it is changed
    // in between.
    IAnalyticsService* service = m_analyticsService.load();
    if (service == nullptr || !m_lumeno.IsInitialized()) {
        throw std::logic_error("Lumeno is not initialized");
    }
    return *service;
}

AnalyticsPlatform& AnalyticsPlatform::Current()
{
    AnalyticsPlatform* current = g_current.load();
    return current != nullptr ? *current : NullPlatform();
}

void AnalyticsPlatform::SetCurrent(AnalyticsPlatform* platform)
{
    // Null brings back the null platform. Ownership stays with the caller, who must replace the
    // pointer before destroying the platform.
    g_current.store(platform);
}

}  // namespace Services::Analytics
