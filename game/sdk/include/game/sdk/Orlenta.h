#pragma once

#include "game/sdk/OrlentaRemoteConfig.h"
#include "game/sdk/OrlentaSavedSettings.h"
#include "game/sdk/SdkLocalSettings.h"

#include "platform/backend/IBackendPlugin.h"

#include "eng/core/Object.h"
#include "eng/routine/Routine.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class MainThreadQueue;
class SceneObject;
class WebClient;
class World;
}  // namespace eng

namespace Services {

class OrlentaHost;

// The game's client of the maker's backend: identifies the install, keeps its
// attribution data in "OrlentaSettings.json", loads the configuration
// (OrlentaRemoteConfig) and, once that is done, hands every backend event to
// the plugin. Events sent before it is Initialized are dropped. Its per-frame
// and focus hooks and its routines live on the persistent object "[Orlenta]"
// it creates in Init. One per process (Current()); main thread only.
class Orlenta {
public:
    enum class State { Initial = 0, Initializing = 1, Initialized = 2 };

    struct Options {
        std::filesystem::path dataFolder;
        // Where the packaged configuration copies ship.
        std::filesystem::path packagedConfigFolder;
        std::string gameId;
        // The build's version; events carry the configuration's version once known.
        std::string appVersion;
        std::string deviceModel;
        std::string deviceOS;
        std::string deviceLanguageCode = "en";
        SdkLocalSettings settings;
        std::chrono::milliseconds configTimeout{5000};
        std::size_t maxConfigBytes = 2u * 1024u * 1024u;
        // Plain http to a loopback host, for tests only.
        bool allowLoopbackHttp = false;
        // Real seconds the start waits for the advertising id before going on without one.
        double advertisingIdTimeoutSeconds = 3.0;
    };

    // The web client, the world and the queue must outlive the client. The
    // queue is the one the frame loop drains (exception reports arrive there).
    Orlenta(Options options, std::unique_ptr<Platform::IBackendPlugin> plugin, eng::WebClient& web,
            eng::World& world, eng::MainThreadQueue& queue);
    ~Orlenta();
    Orlenta(const Orlenta&) = delete;
    Orlenta& operator=(const Orlenta&) = delete;

    // The client of the process (the last one constructed and still alive), or null.
    static Orlenta* Current();

    // Starts the client once (later calls do nothing): Initial -> Initializing,
    // then Initialized when the configuration routine has finished.
    void Init();
    State CurrentState() const { return m_state; }

    // --- identity and attribution ---------------------------------------
    void SetUserSource(std::string_view userSource);
    // Kept until the client is Initialized, then stored in the settings file. Sends nothing.
    void SendAttribution(std::string source, std::string campaign, std::string creative,
                         std::string trackerToken, std::string externalDeviceId, std::string adGroup);
    // Kept until the client is Initialized; then "conversion_data" and "conversion_data_saved".
    void SendConversionData(nlohmann::json conversionDataDictionary, std::string conversionData);
    void TrackingPopupCallback(std::string_view status) { m_trackingPopupStatus = status; }
    void OverrideLanguage(OrlentaLanguages language);
    std::string GetLocalizedText(std::string_view key, std::optional<std::string> val1 = {},
                                 std::optional<std::string> val2 = {}, std::optional<std::string> val3 = {},
                                 std::optional<std::string> val4 = {},
                                 std::optional<std::string> val5 = {}) const;

    // --- events ---------------------------------------------------------
    // Level and stage from the settings file.
    void SendEvent(std::string_view eventName, std::string_view context);
    void SendEvent(std::string_view eventName, int level, int stage, std::string_view context);
    void SendFPSEvent(std::string_view eventName, int level, int stage, std::string_view fps);
    void LevelStart(int level);
    void LevelComplete(int level, std::string_view context);
    void LevelFail(int level, std::string_view context);
    void StageStart(int level, int stage);
    void StageComplete(int level, int stage, std::string_view context);
    void StageFail(int level, int stage, std::string_view context);
    void SoftIncome(std::int64_t amount, std::int64_t total, std::string_view place);
    void SoftOutcome(std::int64_t amount, std::int64_t total, std::string_view place);
    void HardIncome(std::int64_t amount, std::int64_t total, std::string_view place);
    void HardOutcome(std::int64_t amount, std::int64_t total, std::string_view place);

    // --- state read across the game --------------------------------------
    OrlentaRemoteConfig& RemoteConfig() { return m_remoteConfig; }
    const OrlentaRemoteConfig& RemoteConfig() const { return m_remoteConfig; }
    bool DebugDevice() const { return m_remoteConfig.DebugDevice(); }
    bool MediationDebugger() const { return m_remoteConfig.MediationDebugger(); }
    const OrlentaSavedSettings& SavedSettings() const { return m_saved; }
    const std::string& AppVersion() const { return m_appVersion; }
    const std::string& DeviceId() const { return m_deviceId; }
    const std::string& DeviceIdfa() const { return m_deviceIdfa; }
    Platform::IBackendPlugin& Plugin() { return *m_plugin; }

    // --- hooks of the "[Orlenta]" object ------------------------------------
    void OnFrame();
    void OnFocusChanged(bool focused);
    void OnPauseChanged(bool paused);

    // The seconds apart two exception reports must be at least.
    static constexpr double kExceptionReportInterval = 5.0;
    // Seconds away after which a return counts as a new start for the backend.
    static constexpr std::int64_t kReturnGapSeconds = 120;

private:
    struct Attribution {
        std::string source, campaign, creative, tracker, externalDeviceId, adGroup;
    };
    struct Conversion {
        nlohmann::json dictionary;
        std::string raw;
    };

    eng::Routine InitRoutine();
    eng::Routine PingRoutine();
    void BecomeInitialized();
    void ApplyAttribution(const Attribution& attribution);
    void ApplyConversion(const Conversion& conversion);
    void Bridge(std::string_view eventName, int level, int stage, std::string_view context,
                std::string_view fps);
    void SendCurrency(const char* eventName, std::int64_t amount, std::int64_t total, std::string_view place);
    void SaveSettings();
    void OnException(const std::string& message);

    Options m_options;
    std::unique_ptr<Platform::IBackendPlugin> m_plugin;
    eng::WebClient& m_web;
    eng::World& m_world;
    eng::MainThreadQueue& m_queue;
    OrlentaRemoteConfig m_remoteConfig;
    OrlentaSavedSettings m_saved;
    State m_state = State::Initial;
    eng::Handle<OrlentaHost> m_host;
    std::filesystem::path m_savePath;
    std::string m_trackingPopupStatus;
    std::string m_appVersion;
    std::string m_device;
    std::string m_deviceId;
    std::string m_deviceIdfa;
    std::string m_deviceOS;
    std::string m_source, m_campaign, m_creative, m_tracker, m_externalDeviceId, m_sourceAppId;
    int m_framesCountFPS = 0;
    std::int64_t m_timePause = 0;
    bool m_levelStarted = false;
    bool m_stageStarted = false;
    std::vector<Attribution> m_pendingAttributions;
    std::vector<Conversion> m_pendingConversions;
    std::uint64_t m_focusSubscription = 0;
    std::uint64_t m_pauseSubscription = 0;
    std::uint64_t m_logSubscription = 0;
    double m_lastExceptionReport = -1.0e9;
    bool m_reporting = false;
    // Exception reports posted from other threads hold a weak reference to it.
    std::shared_ptr<Orlenta*> m_self;
};

}  // namespace Services
