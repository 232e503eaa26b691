/*
 * Keeps the first config version and the session count in the settings store and hands out typed
 * sections of the current config. The constructor decides whether this is a first start and counts
 * the session. The stored version doubles as the mark that the first start was reported, so
 * MarkFirstGameStartReported belongs after the report. The config getters read the current config
 * on each call and keep no copy.
 */
#include "game/sdk/DataService.h"

#include "game/core/RemoteGameConfig.h"

#include "eng/core/Log.h"
#include "eng/store/SettingsStore.h"

#include <limits>

namespace Services {

DataService::DataService(std::string currentConfigVersion, eng::SettingsStore& store,
                         FirstStartReportedCheck alreadyReported)
    : m_store(store), m_currentConfigVersion(std::move(currentConfigVersion))
{
    // A missing key means that the first start was not marked as reported. If a run ends before
    // marking, the next one counts as a first start again, unless alreadyReported says that the
    // report did go out.
    if (m_store.HasKey(kInitialVersionKey)) {
        m_initialConfigVersion = m_store.GetString(kInitialVersionKey);
    } else {
        m_initialConfigVersion = m_currentConfigVersion;
        if (alreadyReported && alreadyReported()) {
            eng::LogInfo("Lumeno",
                         "The first start was reported by an earlier run that ended before it was "
                         "marked; it is marked now and not reported again");
            MarkFirstGameStartReported();
        } else {
            m_isFirstGameStart = true;
        }
    }
    m_sessionSerialNumber = CountSession();
}

bool DataService::FirstGameStartMarked() const
{
    return m_store.HasKey(kInitialVersionKey);
}

void DataService::MarkFirstGameStartReported()
{
    // The version is written once and then kept, so later runs with newer configs still see the
    // first one.
    if (FirstGameStartMarked()) {
        return;
    }
    m_store.SetString(kInitialVersionKey, m_initialConfigVersion);
    m_store.Flush();
}

int DataService::CountSession()
{
    int stored = m_store.GetInt(kSessionNumberKey, 0);
    if (stored < 0) {
        eng::LogWarning("Lumeno", eng::Str("The stored session number ", stored,
                                           " is negative; sessions are counted from 0 again"));
        stored = 0;
    }
    // The count stops at the largest int, since adding 1 there would be signed overflow. A stored
    // 4 gives 5, a missing value gives 1, and -3 is reset and also gives 1.
    const int next = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
    m_store.SetInt(kSessionNumberKey, next);
    m_store.Flush();
    return next;
}

int DataService::GenerateNextSessionSerialNumber()
{
    m_sessionSerialNumber = CountSession();
    return m_sessionSerialNumber;
}

const Game::Config::RemoteGameConfig& DataService::RemoteConfig()
{
    // Static, so the reference stays valid after the call when the current config is not a remote
    // one.
    static const Game::Config::RemoteGameConfig defaults;
    const auto* remote =
        dynamic_cast<const Game::Config::RemoteGameConfig*>(&Game::Config::LumenoConfig::Current());
    return remote != nullptr ? *remote : defaults;
}

Services::AdConfig DataService::AdConfig() const
{
    const auto& remote = RemoteConfig();
    // The type is written with its namespace because inside this class the plain name means the
    // member function.
    return remote.adConfig.HasValue() ? Services::AdConfig::FromJson(*remote.adConfig.value)
                                      : Services::AdConfig{};
}

const Game::Config::LumenoConfig& DataService::GameConfig() const
{
    return Game::Config::LumenoConfig::Current();
}

std::vector<Analytics::CpaEvent> DataService::CpaEvents() const
{
    const auto& remote = RemoteConfig();
    return remote.cpaEvents.HasValue() ? Analytics::CpaEvent::ParseList(*remote.cpaEvents.value)
                                       : std::vector<Analytics::CpaEvent>{};
}

Game::Config::SessionTracking DataService::SessionTracking() const
{
    return RemoteConfig().sessionTracking;
}

Services::AnrWatchdogConfig DataService::AnrWatchdogConfig() const
{
    const auto& remote = RemoteConfig();
    return remote.anrWatchdog.HasValue() ? Services::AnrWatchdogConfig::FromJson(*remote.anrWatchdog.value)
                                         : Services::AnrWatchdogConfig{};
}

Services::CmpConfig DataService::CmpConfig() const
{
    const auto& remote = RemoteConfig();
    return remote.cmp.HasValue() ? Services::CmpConfig::FromJson(*remote.cmp.value) : Services::CmpConfig{};
}

}  // namespace Services
