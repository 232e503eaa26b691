#pragma once

#include "game/sdk/IDataService.h"

#include <functional>
#include <string>

namespace eng {
class SettingsStore;
}

namespace Game::Config {
class RemoteGameConfig;
}

namespace Services {

// The data service: reads and counts the player's sessions in the stored
// settings ("game.initial_version" text, "game.session_number" int; both
// flushed when written) and serves the SDK sections of the configuration
// record that LumenoConfig::Current() holds (the defaults when that is not a
// RemoteGameConfig). Main thread only.
class DataService final : public IDataService {
public:
    static constexpr const char* kInitialVersionKey = "game.initial_version";
    static constexpr const char* kSessionNumberKey = "game.session_number";

    // Asked only when the store holds no first-start mark: whether the
    // first_game_start event is already kept from an earlier run (killed
    // after the event was kept and before the mark was written).
    using FirstStartReportedCheck = std::function<bool()>;

    // currentConfigVersion: the version of the configuration this run
    // applied, empty when none was. Counts the new session. The store must
    // outlive the service. The first-start mark (the initial version) is
    // not written here on a first start: MarkFirstGameStartReported writes
    // it once the first_game_start event is durable, so that a kill at any
    // moment leaves exactly one such event over all starts.
    DataService(std::string currentConfigVersion, eng::SettingsStore& store,
                FirstStartReportedCheck alreadyReported = {});

    // Writes (and flushes) the first-start mark; later calls do nothing.
    void MarkFirstGameStartReported();
    bool FirstGameStartMarked() const;

    // Counts one more session (stored, capped at the largest int), keeps and returns it.
    int GenerateNextSessionSerialNumber();

    const std::string& InitialConfigVersion() const override { return m_initialConfigVersion; }
    const std::string& CurrentConfigVersion() const override { return m_currentConfigVersion; }
    int SessionSerialNumber() const override { return m_sessionSerialNumber; }
    bool IsFirstGameStart() const override { return m_isFirstGameStart; }
    Services::AdConfig AdConfig() const override;
    const Game::Config::LumenoConfig& GameConfig() const override;
    std::vector<Analytics::CpaEvent> CpaEvents() const override;
    Game::Config::SessionTracking SessionTracking() const override;
    Services::AnrWatchdogConfig AnrWatchdogConfig() const override;
    Services::CmpConfig CmpConfig() const override;

    // The installed configuration as the SDK sees it.
    static const Game::Config::RemoteGameConfig& RemoteConfig();

private:
    int CountSession();

    eng::SettingsStore& m_store;
    std::string m_initialConfigVersion;
    std::string m_currentConfigVersion;
    int m_sessionSerialNumber = 0;
    bool m_isFirstGameStart = false;
};

}  // namespace Services
