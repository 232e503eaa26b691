/*
 * Collects analytics events, fills in device, version and attribution fields, and hands them to
 * the backend plugin. Init loads the saved settings and starts a routine that waits for the
 * advertising id, then for the remote config, and ends in BecomeInitialized; until then Bridge
 * drops events, while attributions and conversions are queued and applied later. Afterwards
 * PingRoutine reports frame rates at intervals. Attribution is held twice: in live fields, some of
 * which events read, and in m_saved, which SaveSettings writes to disk.
 */
#include "game/sdk/Orlenta.h"

#include "OrlentaHost.h"

#include "eng/app/AppEvents.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/core/Time.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/routine/WaitSecondsRealtime.h"
#include "eng/routine/WaitUntil.h"
#include "eng/scene/Scene.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <utility>

namespace Services {
namespace {

constexpr const char* kChannel = "orlenta";

// Set by the constructor, so with several instances the one built last is current.
Orlenta* g_current = nullptr;

OrlentaRemoteConfig::Options RemoteConfigOptions(const Orlenta::Options& options)
{
    OrlentaRemoteConfig::Options config;
    config.dataFolder = options.dataFolder;
    config.packagedFolder = options.packagedConfigFolder;
    config.gameId = options.gameId;
    config.appVersion = options.appVersion;
    config.configUrl = options.settings.configUrl;
    config.accessToken = options.settings.accessToken;
    config.timeout = options.configTimeout;
    config.maxBodyBytes = options.maxConfigBytes;
    config.allowLoopbackHttp = options.allowLoopbackHttp;
    config.deviceLanguageCode = options.deviceLanguageCode;
    return config;
}

// A dictionary value as text: strings as they are, other values as JSON, absent as "Unknown".
std::string TextOf(const nlohmann::json& dictionary, const char* key)
{
    if (!dictionary.is_object()) {
        return "Unknown";
    }
    const auto it = dictionary.find(key);
    if (it == dictionary.end() || it->is_null()) {
        return "Unknown";
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

// Members are initialized in declaration order, so m_options must be declared before
// m_remoteConfig and m_appVersion, which read it. m_self is the only lasting owner of the back
// pointer, so weak copies expire with this object.
Orlenta::Orlenta(Options options, std::unique_ptr<Platform::IBackendPlugin> plugin, eng::WebClient& web,
                 eng::World& world, eng::MainThreadQueue& queue)
    : m_options(std::move(options)),
      m_plugin(std::move(plugin)),
      m_web(web),
      m_world(world),
      m_queue(queue),
      m_remoteConfig(RemoteConfigOptions(m_options)),
      m_appVersion(m_options.appVersion),
      m_self(std::make_shared<Orlenta*>(this))
{
    g_current = this;
}

Orlenta::~Orlenta()
{
    if (m_logSubscription != 0) {
        eng::Log::Unsubscribe(m_logSubscription);
    }
    // Both subscriptions are made together in Init, so one id stands for both.
    if (m_focusSubscription != 0) {
        eng::AppEvents::OnFocusChanged().Unsubscribe(m_focusSubscription);
        eng::AppEvents::OnPauseChanged().Unsubscribe(m_pauseSubscription);
    }
    // The host was given this pointer and runs the routines, so it is destroyed while the members
    // they use still exist.
    if (OrlentaHost* host = m_host.Get()) {
        m_world.DestroyImmediate(&host->gameObject());
    }
    // A newer instance may have taken the place and must keep it.
    if (g_current == this) {
        g_current = nullptr;
    }
}

Orlenta* Orlenta::Current()
{
    return g_current;
}

void Orlenta::Init()
{
    if (m_state != State::Initial) {
        return;
    }
    m_state = State::Initializing;
    // SaveSettings does nothing while this path is empty, so it is set before the first save.
    m_savePath = m_options.dataFolder / "OrlentaSettings.json";

    eng::SceneObject& object = m_world.CreateObject("[Orlenta]");
    m_world.DontDestroyOnLoad(object);
    m_host = eng::Handle<OrlentaHost>(&object.AddComponent<OrlentaHost>(this));
    m_focusSubscription =
        eng::AppEvents::OnFocusChanged().Subscribe([this](bool focused) { OnFocusChanged(focused); });
    m_pauseSubscription =
        eng::AppEvents::OnPauseChanged().Subscribe([this](bool paused) { OnPauseChanged(paused); });
    // A posted message can run after this object is destroyed; the weak pointer then fails to lock
    // and the message is dropped. The queue is held as a plain pointer and must outlive the
    // subscription.
    std::weak_ptr<Orlenta*> self = m_self;
    eng::MainThreadQueue* queue = &m_queue;
    // Runs on the writing thread under the log's lock: only hands the message on.
    m_logSubscription =
        eng::Log::Subscribe([self, queue](eng::LogKind kind, std::string_view, std::string_view message) {
            if (kind != eng::LogKind::Exception) {
                return;
            }
            queue->Post([self, text = std::string(message)] {
                if (const auto client = self.lock()) {
                    (*client)->OnException(text);
                }
            });
        });

    m_saved.LoadFrom(m_savePath);
    m_device = m_options.deviceModel;
    // An empty id is replaced silently, a malformed one with a warning. The new id is saved at
    // once, so that the next start can find it.
    if (!OrlentaSavedSettings::IsValidDeviceId(m_saved.deviceId)) {
        if (!m_saved.deviceId.empty()) {
            eng::LogWarning(kChannel, "The stored device id was malformed; a new one was made");
        }
        m_saved.deviceId = OrlentaSavedSettings::NewDeviceId();
        SaveSettings();
    }
    m_deviceId = m_saved.deviceId;
    m_source = m_saved.source;
    m_campaign = m_saved.campaign;
    m_deviceOS = m_options.deviceOS;
    m_host->StartRoutine(InitRoutine());
}

eng::Routine Orlenta::InitRoutine()
{
    m_plugin->DetermineAdvertisingInfo();
    const double deadline = eng::Time::realtimeSinceStartup + m_options.advertisingIdTimeoutSeconds;
    co_await eng::WaitUntil(
        [this, deadline] { return !m_plugin->CheckIdfa() || eng::Time::realtimeSinceStartup >= deadline; });
    // After a timeout the id stays empty for the session, even if the lookup ends later.
    if (m_plugin->CheckIdfa()) {
        eng::LogWarning(kChannel, "The advertising id lookup did not end in time; going on without one");
        m_deviceIdfa.clear();
    } else {
        m_deviceIdfa = m_plugin->Idfa();
    }

    // The config request takes both ids, so it can start only now. The loop below has no limit of
    // its own and relies on this routine to reach the Initialized state.
    m_host->StartRoutine(m_remoteConfig.RemoteConfigRoutine(&m_web, m_deviceIdfa, m_deviceId));
    while (!m_remoteConfig.Initialized()) {
        co_await eng::WaitSeconds(0.1f);
    }
    BecomeInitialized();
}

void Orlenta::BecomeInitialized()
{
    // A version named by the config replaces the app's own in later events.
    if (!m_remoteConfig.Version().empty()) {
        m_appVersion = m_remoteConfig.Version();
    }
    m_plugin->Init(m_options.settings.accessToken, m_options.gameId);
    // Bridge drops events in any other state, so this precedes app_start, and the plugin is
    // initialized before both.
    m_state = State::Initialized;
    SendEvent("app_start", "");
    m_host->StartRoutine(PingRoutine());

    // Queued items are applied after app_start, which therefore still carries the earlier source
    // and campaign. Conversions come second, so their source, campaign and creative win over those
    // of the attributions.
    for (const auto& attribution : m_pendingAttributions) {
        ApplyAttribution(attribution);
    }
    m_pendingAttributions.clear();
    for (const auto& conversion : m_pendingConversions) {
        ApplyConversion(conversion);
    }
    m_pendingConversions.clear();
}

// Takes one frame-rate sample about every second and sends the batch as a JSON array, such as
// [60,59], when a level starts or ends or after 20 rounds.
eng::Routine Orlenta::PingRoutine()
{
    double remembered = eng::Time::unscaledTime;
    int sendCounter = 0;
    bool previousLevelState = m_levelStarted;
    std::vector<int> samples;
    samples.reserve(32);
    std::string fps;
    m_framesCountFPS = 0;
    for (;;) {
        co_await eng::WaitSecondsRealtime(1.0f);
        ++sendCounter;
        const double now = eng::Time::unscaledTime;
        const double elapsed = now - remembered;
        // 61 frames in 1.02 s give 59.8, cut to 59; no elapsed time gives 0 instead of a division
        // by zero.
        const int sample = elapsed > 0.0 ? static_cast<int>(m_framesCountFPS / elapsed) : 0;
        remembered = now;
        m_framesCountFPS = 0;

        const bool levelState = m_levelStarted;
        // The current sample is added only after the send, so with no level change the first ping
        // holds 19 samples and the next ones 20.
        if (levelState != previousLevelState || sendCounter >= 20) {
            fps = "[";
            for (std::size_t i = 0; i < samples.size(); ++i) {
                if (i > 0) {
                    fps += ',';
                }
                fps += std::to_string(samples[i]);
            }
            fps += ']';
            // The samples belong to the previous state, so that state decides whether the saved
            // level and stage are sent or 0.
            SendFPSEvent("ping", previousLevelState ? m_saved.level : 0,
                         previousLevelState ? m_saved.stage : 0, fps);
            samples.clear();
            sendCounter = 0;
        }
        // A second in which the level state changed mixes both, so its sample is dropped.
        if (levelState == previousLevelState) {
            samples.push_back(sample);
        }
        previousLevelState = levelState;
    }
}

void Orlenta::OnFrame()
{
    // Counted here, read and reset once a round by PingRoutine.
    ++m_framesCountFPS;
    m_plugin->Update(eng::Time::realtimeSinceStartup);
}

void Orlenta::OnFocusChanged(bool focused)
{
    const std::int64_t now = eng::UnixSeconds(eng::Clock::Current().UtcNow());
    if (!focused) {
        m_timePause = now;
        return;
    }
    // A return after at least kReturnGapSeconds away is reported as a new start; a shorter one
    // sends nothing.
    if (m_state == State::Initialized && m_timePause > 0 && now - m_timePause >= kReturnGapSeconds) {
        m_plugin->Init(m_options.settings.accessToken, m_options.gameId);
        SendEvent("app_start", "");
    }
}

void Orlenta::OnPauseChanged(bool paused)
{
    if (paused) {
        m_timePause = eng::UnixSeconds(eng::Clock::Current().UtcNow());
    }
}

void Orlenta::SaveSettings()
{
    if (!m_savePath.empty()) {
        m_saved.SaveTo(m_savePath);
    }
}

void Orlenta::SetUserSource(std::string_view userSource)
{
    m_source = userSource;
    m_saved.source = userSource;
    SaveSettings();
}

void Orlenta::SendAttribution(std::string source, std::string campaign, std::string creative,
                              std::string trackerToken, std::string externalDeviceId, std::string adGroup)
{
    Attribution attribution{std::move(source),       std::move(campaign),         std::move(creative),
                            std::move(trackerToken), std::move(externalDeviceId), std::move(adGroup)};
    if (m_state == State::Initialized) {
        ApplyAttribution(attribution);
    } else {
        m_pendingAttributions.push_back(std::move(attribution));
    }
}

void Orlenta::ApplyAttribution(const Attribution& attribution)
{
    m_source = m_saved.source = attribution.source;
    m_campaign = m_saved.campaign = attribution.campaign;
    m_creative = m_saved.creative = attribution.creative;
    m_tracker = m_saved.tracker = attribution.tracker;
    m_externalDeviceId = m_saved.externalDeviceId = attribution.externalDeviceId;
    m_sourceAppId = m_saved.sourceAppId = attribution.adGroup;
    SaveSettings();
}

void Orlenta::SendConversionData(nlohmann::json conversionDataDictionary, std::string conversionData)
{
    Conversion conversion{std::move(conversionDataDictionary), std::move(conversionData)};
    if (m_state == State::Initialized) {
        ApplyConversion(conversion);
    } else {
        m_pendingConversions.push_back(std::move(conversion));
    }
}

void Orlenta::ApplyConversion(const Conversion& conversion)
{
    // The raw data goes out first, still with the old source and campaign; conversion_data_saved
    // below carries the new ones.
    SendEvent("conversion_data", conversion.raw);
    // A missing status reads as "Unknown" and takes the non-organic branch.
    if (TextOf(conversion.dictionary, "af_status") == "Organic") {
        m_source = m_campaign = m_creative = "Organic";
    } else {
        m_source = TextOf(conversion.dictionary, "media_source");
        m_campaign = TextOf(conversion.dictionary, "campaign");
        m_creative = "Unknown";
        // The first key present wins: with both adset and adset_id, the creative is the value of
        // adset. A key that is present but null also ends the search, as "Unknown".
        for (const char* key : {"af_adset", "adset", "adset_id"}) {
            if (conversion.dictionary.is_object() && conversion.dictionary.contains(key)) {
                m_creative = TextOf(conversion.dictionary, key);
                break;
            }
        }
    }
    m_saved.source = m_source;
    m_saved.campaign = m_campaign;
    m_saved.creative = m_creative;
    SendEvent("conversion_data_saved", m_saved.ToJson());
}

void Orlenta::OverrideLanguage(OrlentaLanguages language)
{
    m_remoteConfig.Localization().OverrideLanguage(language);
}

std::string Orlenta::GetLocalizedText(std::string_view key, std::optional<std::string> val1,
                                      std::optional<std::string> val2, std::optional<std::string> val3,
                                      std::optional<std::string> val4, std::optional<std::string> val5) const
{
    return m_remoteConfig.Localization().GetLocalizedText(key, std::move(val1), std::move(val2),
                                                          std::move(val3), std::move(val4), std::move(val5));
}

void Orlenta::Bridge(std::string_view eventName, int level, int stage, std::string_view context,
                     std::string_view fps)
{
    // The event is lost, not queued; LevelStart and StageStart have already stored their numbers
    // by then.
    if (m_state != State::Initialized) {
        return;
    }
    Platform::BackendEventArgs event;
    event.eventName = eventName;
    event.level = level;
    event.stage = stage;
    event.context = context;
    event.appVersion = m_appVersion;
    event.deviceModel = m_device;
    event.deviceId = m_deviceId;
    event.advertisingId = m_deviceIdfa;
    event.os = m_deviceOS;
    event.fps = fps;
    event.source = m_source;
    event.campaign = m_campaign;
    m_plugin->SendEvent(event);
}

void Orlenta::SendEvent(std::string_view eventName, std::string_view context)
{
    // The last started level and stage are attached, also between levels, as completing or failing
    // does not clear them.
    Bridge(eventName, m_saved.level, m_saved.stage, context, {});
}

void Orlenta::SendEvent(std::string_view eventName, int level, int stage, std::string_view context)
{
    Bridge(eventName, level, stage, context, {});
}

void Orlenta::SendFPSEvent(std::string_view eventName, int level, int stage, std::string_view fps)
{
    Bridge(eventName, level, stage, {}, fps);
}

void Orlenta::LevelStart(int level)
{
    m_saved.level = level;
    SaveSettings();
    // PingRoutine sees the change on its next round and closes the batch of samples gathered
    // before it.
    m_levelStarted = true;
    Bridge("level_start", level, 0, {}, {});
}

void Orlenta::LevelComplete(int level, std::string_view context)
{
    m_levelStarted = false;
    Bridge("level_complete", level, 0, context, {});
}

void Orlenta::LevelFail(int level, std::string_view context)
{
    m_levelStarted = false;
    Bridge("level_fail", level, 0, context, {});
}

void Orlenta::StageStart(int level, int stage)
{
    m_saved.stage = stage;
    SaveSettings();
    m_stageStarted = true;
    Bridge("stage_start", level, stage, {}, {});
}

void Orlenta::StageComplete(int level, int stage, std::string_view context)
{
    m_stageStarted = false;
    Bridge("stage_complete", level, stage, context, {});
}

void Orlenta::StageFail(int level, int stage, std::string_view context)
{
    m_stageStarted = false;
    Bridge("stage_fail", level, stage, context, {});
}

// Invalid UTF-8 in the place is replaced, where the default handler would throw. An amount of 5, a
// total of 120 and the place shop give {"amount":5,"total":120,"place":"shop"}.
void Orlenta::SendCurrency(const char* eventName, std::int64_t amount, std::int64_t total,
                           std::string_view place)
{
    // The place is escaped as a JSON string, so any text keeps the context valid JSON.
    const std::string quotedPlace =
        nlohmann::json(std::string(place)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    SendEvent(eventName,
              eng::Str("{\"amount\":", amount, ",\"total\":", total, ",\"place\":", quotedPlace, "}"));
}

void Orlenta::SoftIncome(std::int64_t amount, std::int64_t total, std::string_view place)
{
    SendCurrency("soft_income", amount, total, place);
}

void Orlenta::SoftOutcome(std::int64_t amount, std::int64_t total, std::string_view place)
{
    SendCurrency("soft_outcome", amount, total, place);
}

void Orlenta::HardIncome(std::int64_t amount, std::int64_t total, std::string_view place)
{
    SendCurrency("hard_income", amount, total, place);
}

void Orlenta::HardOutcome(std::int64_t amount, std::int64_t total, std::string_view place)
{
    SendCurrency("hard_outcome", amount, total, place);
}

void Orlenta::OnException(const std::string& message)
{
    if (m_reporting || m_state != State::Initialized) {
        return;
    }
    const double now = eng::Time::unscaledTime;
    // Limits reports to one per interval; exceptions in between are dropped, not kept for later.
    if (now - m_lastExceptionReport <= kExceptionReportInterval) {
        return;
    }
    m_reporting = true;
    // Set before sending, so a failed report also uses up the interval.
    m_lastExceptionReport = now;
    const eng::Scene* scene = m_world.activeScene();
    // The log subscription passes on only the message, so the stack trace is empty; without an
    // active scene the scene name is empty too.
    const nlohmann::json record = {
        {"scene", scene != nullptr ? scene->name() : std::string()},
        {"exception", message},
        {"stackTrace", ""},
    };
    // A std::exception is caught here so that m_reporting is cleared below; left set, it would
    // stop later reports.
    try {
        SendEvent("unity_exception", record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception& error) {
        eng::LogError(kChannel, eng::Str("Exception report failed: ", error.what()));
    }
    m_reporting = false;
}

}  // namespace Services
