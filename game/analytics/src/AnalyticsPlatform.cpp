#include "game/analytics/AnalyticsPlatform.h"

#include <atomic>
#include <stdexcept>

namespace Services::Analytics {
namespace {

class NullLumeno final : public ILumenoServices {
public:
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

class NullAnalyticsSdk final : public Platform::IAnalyticsSdk {
public:
    void CheckDependencies(std::function<void(Platform::DependencyStatus)>) override {}
    void SetDebugLogLevel(bool) override {}
    void LogEvent(std::string_view, std::span<const Platform::AnalyticsParameter>) override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
    bool IsCrashCollectionEnabled() const override { return false; }
    void RecordException(std::string_view, std::string_view, std::string_view) override {}
    void CrashLog(std::string_view) override {}
    void SetCrashCustomKey(std::string_view, std::string_view) override {}
};

class NullAttribution final : public Platform::IAttributionSdk {
public:
    void AddSessionCallbackParameter(std::string_view, std::string_view) override {}
    void Start(const Platform::AttributionConfig&) override {}
    bool IsEnabled() const override { return false; }
    std::string GetAdid() const override { return {}; }
    std::optional<Platform::AttributionRecord> GetAttribution() const override { return std::nullopt; }
    void TrackEvent(std::string_view, std::optional<double>, std::string_view, KeptCallback) override {}
};

class NullFacts final : public Game::Analytics::IGameFacts {
public:
    int UserLevel() const override { return 0; }
    double SoftCurrency() const override { return 0.0; }
    int HardCurrency() const override { return 0; }
    std::string CurrentRoomId() const override { return {}; }
    bool IsPayer() const override { return false; }
    std::string LoadedLevelName() const override { return {}; }
    int ChallengeLevelMonth() const override { return 0; }
    int ChallengeLevelIndexForAnalytics() const override { return 0; }
    std::optional<Game::Analytics::LevelType> CurrentLevelType() const override { return std::nullopt; }
    std::optional<int> LevelCompleteCounter() const override { return std::nullopt; }
};

AnalyticsPlatform& NullPlatform()
{
    static NullLumeno lumeno;
    static NullOrlenta orlenta;
    static NullAnalyticsSdk analyticsSdk;
    static NullAttribution attribution;
    static NullFacts facts;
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
    g_current.store(platform);
}

}  // namespace Services::Analytics
