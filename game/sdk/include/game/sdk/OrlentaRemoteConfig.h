#pragma once

#include "game/sdk/OrlentaLocalization.h"

#include "eng/net/WebRequest.h"
#include "eng/net/WebResponse.h"
#include "eng/routine/Routine.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class WebClient;
}

namespace Services {

// The configuration of this run: the saved copy of the last good server
// answer (or the copy packaged with the game), then one request to the
// configuration server. A document is applied whole or not at all: one that
// is not JSON, nests deeper than kMaxConfigNesting (game/core/JsonNesting.h),
// has a key of the wrong type or has no "game_config" object changes
// nothing, so the current configuration stays. Only a 200 answer that applied
// cleanly replaces the saved copy, written atomically. Main thread only.
class OrlentaRemoteConfig {
public:
    enum class Source { LocalCopy, Packaged, Server };
    // The packaged configuration every build ships, used when there is no
    // packaged copy named for this game id and version.
    static constexpr std::string_view kPackagedFileName = "game_config.json";

    struct Options {
        std::filesystem::path dataFolder;
        // Where "GameConfig_<game id>_<app version>" ships with the game.
        std::filesystem::path packagedFolder;
        // Both are part of the file name and the request path: letters,
        // digits, '.', '_' and '-' only, or there is no local copy and no request.
        std::string gameId;
        // The build's own version, never the version a configuration carries.
        std::string appVersion;
        // Base address of the server; empty runs on the local configuration.
        std::string configUrl;
        // Sent as bearer token; never logged.
        std::string accessToken;
        std::chrono::milliseconds timeout{5000};
        // A longer answer fails like a broken connection.
        std::size_t maxBodyBytes = 2u * 1024u * 1024u;
        // Plain http to a loopback host, for tests only.
        bool allowLoopbackHttp = false;
        // Two-letter code of the player's language.
        std::string deviceLanguageCode = "en";
    };

    explicit OrlentaRemoteConfig(Options options);

    // Applies the local configuration, sends the one request of this run and
    // waits for its answer (the time-out bounds the wait), applies a good
    // answer, and ends with Initialized() true. The web client must outlive
    // the routine.
    eng::Routine RemoteConfigRoutine(eng::WebClient* web, std::string deviceIdfa, std::string deviceId);

    // The saved copy; when it is missing, empty or cannot be applied, the
    // packaged copy of the same name.
    void LoadLocalGameConfig();
    // Saves a server answer as the local copy (owner-only, atomically).
    bool EmbedConfig(std::string_view text);
    // Parses and applies a document; false (logged after logPrefix) leaves
    // everything as it was.
    bool ApplyDocument(std::string_view text, Source source, std::string_view logPrefix);

    // Whether a request can be made: a safe game id and version and an
    // allowed configuration address.
    bool CanRequest() const;
    eng::WebRequest BuildRequest(std::string_view deviceIdfa, std::string_view deviceId) const;
    void HandleResponse(const eng::WebResponse& response);

    // The last applied document, without its "game_settings" (keys and
    // secrets this game does not use and does not keep).
    const nlohmann::json& RemoteJsonConfig() const { return m_remoteJsonConfig; }
    // The last applied "game_config" object; an empty object before any.
    const nlohmann::json& GameConfig() const { return m_gameConfig; }
    const std::string& Version() const { return m_version; }
    bool Initialized() const { return m_initialized; }
    // Taken from a server answer of this run only, never from a saved or
    // packaged copy, which anyone with access to the data folder can edit.
    bool DebugDevice() const { return m_debugDevice; }
    bool MediationDebugger() const { return m_mediationDebugger; }
    OrlentaLocalization& Localization() { return m_localization; }
    const OrlentaLocalization& Localization() const { return m_localization; }
    std::size_t RequestsSent() const { return m_requestsSent; }

    // "GameConfig_<game id>_<app version>"; empty when either is not a safe name.
    std::string FileName() const;
    static bool IsSafeNamePart(std::string_view text);

private:
    Options m_options;
    nlohmann::json m_remoteJsonConfig = nlohmann::json::object();
    nlohmann::json m_gameConfig = nlohmann::json::object();
    std::string m_version;
    bool m_initialized = false;
    bool m_debugDevice = false;
    bool m_mediationDebugger = false;
    bool m_urlAllowed = false;
    std::size_t m_requestsSent = 0;
    // The answer of the request in flight, shared with its completion.
    std::shared_ptr<std::optional<eng::WebResponse>> m_answer;
    OrlentaLocalization m_localization;
};

}  // namespace Services
