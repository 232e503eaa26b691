/*
 * Loads the game's configuration, first from disk and then from the server. RemoteConfigRoutine
 * drives it: LoadLocalGameConfig applies the saved copy or a packaged one, BuildRequest asks for a
 * newer document, and HandleResponse applies the answer and may store it for the next start. Every
 * document, whatever its source, goes through ApplyDocument, which checks it in full before it
 * changes a member. A failed request or a refused answer therefore leaves the local configuration
 * in force.
 */
#include "game/sdk/OrlentaRemoteConfig.h"

#include "game/core/ConfigRefusals.h"
#include "game/core/JsonNesting.h"
#include "game/core/RemoteGameConfig.h"
#include "platform/backend/ServiceUrlPolicy.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/net/WebClient.h"
#include "eng/routine/WaitUntil.h"

#include <memory>
#include <optional>
#include <utility>

namespace Services {
namespace {

constexpr const char* kChannel = "orlenta";

// Takes one of the JSON type tests as a member pointer, so that CheckShape can run the same rule
// over many keys. A missing key and an explicit null both pass.
bool IsAbsentOr(const nlohmann::json& document, const char* key,
                bool (nlohmann::json::*test)() const noexcept)
{
    const auto it = document.find(key);
    return it == document.end() || it->is_null() || ((*it).*test)();
}

// The reason a document cannot be applied, or empty when it can.
std::string CheckShape(const nlohmann::json& document)
{
    if (!document.is_object()) {
        return "the document is not a JSON object";
    }
    for (const char* key : {"game_config", "game_settings", "internals", "ad_config", "ad_internals"}) {
        if (!IsAbsentOr(document, key, &nlohmann::json::is_object)) {
            return eng::Str("\"", key, "\" is not an object");
        }
    }
    for (const char* key : {"debug", "mediation_debugger"}) {
        if (!IsAbsentOr(document, key, &nlohmann::json::is_boolean)) {
            return eng::Str("\"", key, "\" is not true or false");
        }
    }
    if (!IsAbsentOr(document, "version", &nlohmann::json::is_string)) {
        return "\"version\" is not text";
    }
    if (!IsAbsentOr(document, "localization", &nlohmann::json::is_array)) {
        return "\"localization\" is not an array";
    }
    return {};
}

bool FlagOf(const nlohmann::json& document, const char* key)
{
    const auto it = document.find(key);
    return it != document.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// m_localization is built from m_options, not from the parameter, which has been moved from by
// then; this needs m_options to be declared before it in the class.
OrlentaRemoteConfig::OrlentaRemoteConfig(Options options)
    : m_options(std::move(options)), m_localization(m_options.deviceLanguageCode)
{
    // BuildRequest appends a path that begins with "/", so trailing slashes are removed to avoid a
    // doubled one. This comes before the policy check, which then judges the address in the form
    // that is used.
    while (!m_options.configUrl.empty() && m_options.configUrl.back() == '/') {
        m_options.configUrl.pop_back();
    }
    m_urlAllowed = Platform::ServiceUrlPolicy::IsAllowed(m_options.configUrl, m_options.allowLoopbackHttp);
}

// Decides whether a text may become part of a file name and of the request path. It needs 1 to 64
// characters, ASCII letters, digits, ".", "_" or "-": "1.2.0" passes, "1/2" is refused for its
// separator. The names "." and ".." consist of allowed characters but have a meaning of their own
// in paths, so they are excluded separately.
bool OrlentaRemoteConfig::IsSafeNamePart(std::string_view text)
{
    if (text.empty() || text.size() > 64 || text == "." || text == "..") {
        return false;
    }
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// An empty result means that the game id or the version was refused, and the callers test for it
// before touching a file or the network. With id "abc" and version "1.2" the name is
// "GameConfig_abc_1.2".
std::string OrlentaRemoteConfig::FileName() const
{
    if (!IsSafeNamePart(m_options.gameId) || !IsSafeNamePart(m_options.appVersion)) {
        return {};
    }
    return "GameConfig_" + m_options.gameId + "_" + m_options.appVersion;
}

// Returns false with the reason logged, and with every member as it was, when the document is
// refused. The source decides only whether the debug flags are taken over.
bool OrlentaRemoteConfig::ApplyDocument(std::string_view text, Source source, std::string_view logPrefix)
{
    // Measured on the raw text, so a document nested too deeply is refused before a tree is built
    // from it.
    if (Game::Config::JsonNestingDepth(text) > Game::Config::kMaxConfigNesting) {
        eng::LogError(kChannel, eng::Str(logPrefix, "the document nests arrays and objects deeper than ",
                                         Game::Config::kMaxConfigNesting, " levels"));
        return false;
    }
    // With exceptions turned off, bad JSON gives a discarded value instead of a throw, and the
    // next line turns that into an error text.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    std::string error = document.is_discarded() ? "the text is not valid JSON" : CheckShape(document);
    const auto gameConfig = error.empty() ? document.find("game_config") : document.end();
    // CheckShape lets a missing or null "game_config" pass, but nothing can be applied without
    // one, so it is required here.
    if (error.empty() && (gameConfig == document.end() || !gameConfig->is_object())) {
        error = "the document has no \"game_config\" object";
    }
    if (!error.empty()) {
        eng::LogError(kChannel, eng::Str(logPrefix, error));
        return false;
    }

    m_gameConfig = *gameConfig;
    // Only the server may set these flags. A "debug": true in a saved or packaged file has no
    // effect, and loading such a file keeps the current values. A server document without the keys
    // sets both to false.
    if (source == Source::Server) {
        m_debugDevice = FlagOf(document, "debug");
        m_mediationDebugger = FlagOf(document, "mediation_debugger");
    }
    const auto localization = document.find("localization");
    // Without the key, Setup gets a null value: it still chooses the language but keeps the texts
    // already loaded.
    m_localization.Setup(localization != document.end() ? *localization : nlohmann::json());
    const auto version = document.find("version");
    m_version =
        version != document.end() && version->is_string() ? version->get<std::string>() : std::string();
    document.erase("game_settings");
    // The move has to come last, because gameConfig, localization and version are iterators into
    // this document. What is kept has no "game_settings" but still holds "game_config".
    m_remoteJsonConfig = std::move(document);
    return true;
}

void OrlentaRemoteConfig::LoadLocalGameConfig()
{
    const std::string name = FileName();
    if (name.empty()) {
        eng::LogError(kChannel,
                      "LoadLocalGameConfig exception: the game id or app version is not a safe file name");
        return;
    }
    // The saved copy is the game's own file: never read through a link.
    eng::OwnFileMode mode = eng::OwnFileMode::OwnerOnly;
    // A saved copy that is missing, empty or refused by ApplyDocument falls through to the
    // packaged files.
    if (const auto text = eng::ReadOwnFile(m_options.dataFolder / name, mode); text && !text->empty()) {
        if (ApplyDocument(*text, Source::LocalCopy, "LoadLocalGameConfig exception: ")) {
            return;
        }
    }
    if (m_options.packagedFolder.empty()) {
        return;
    }
    // The copy made for this build, else the copy every build ships.
    for (const std::string& packaged : {name, std::string(kPackagedFileName)}) {
        // The first packaged file with content ends the search, whether or not it can be applied;
        // the general copy is tried only when the one named for this build is missing or empty.
        if (const auto text = eng::ReadFile(m_options.packagedFolder / packaged); text && !text->empty()) {
            ApplyDocument(*text, Source::Packaged, "LoadLocalGameConfig Resources exception: ");
            return;
        }
    }
    eng::LogError(kChannel, eng::Str("LoadLocalGameConfig: no packaged configuration (", kPackagedFileName,
                                     ") in ", m_options.packagedFolder, "; the built-in defaults are used"));
}

// Stores the text under the name that LoadLocalGameConfig looks for first. False means a refused
// name or a failed write.
bool OrlentaRemoteConfig::EmbedConfig(std::string_view text)
{
    const std::string name = FileName();
    return !name.empty() && eng::WriteFileAtomically(m_options.dataFolder / name, text);
}

bool OrlentaRemoteConfig::CanRequest() const
{
    return m_urlAllowed && !FileName().empty();
}

// Call this only when the address and both name parts were accepted: the id and version go into
// the path without escaping, which works because IsSafeNamePart admits no character that needs it.
eng::WebRequest OrlentaRemoteConfig::BuildRequest(std::string_view deviceIdfa,
                                                  std::string_view deviceId) const
{
    eng::WebRequest request;
    request.method = "GET";
    request.url = m_options.configUrl + "/mobile/configs/" + m_options.gameId + "/" + m_options.appVersion;
    request.query = {
        {"request_id", std::to_string(eng::Random::Range(100000000, 900000000))},
        {"device_idfa", std::string(deviceIdfa)},
        {"device_id", std::string(deviceId)},
    };
    if (!m_options.accessToken.empty()) {
        request.headers.emplace_back("Authorization", "Bearer " + m_options.accessToken);
    }
    request.timeout = m_options.timeout;
    request.maxBodyBytes = m_options.maxBodyBytes;
    // A redirect is not followed, so its 3xx code reaches HandleResponse and is dropped there like
    // any code other than 200.
    request.followRedirects = false;
    return request;
}

void OrlentaRemoteConfig::HandleResponse(const eng::WebResponse& response)
{
    if (!response.error.empty()) {
        eng::LogInfo(kChannel, "Error: " + response.error);
        return;
    }
    eng::LogInfo(kChannel, eng::Str("Configuration response: ", response.body.size(), " bytes"));
    if (response.code != 200) {
        return;
    }
    if (!ApplyDocument(response.body, Source::Server, "Configuration response could not be applied: ")) {
        return;
    }
    // The saved copy is the last answer that applied cleanly: one with a
    // refused value (laid on a scratch record here, quietly: the game's own
    // overlay names each) leaves the saved copy as it was.
    const std::size_t before = Game::Config::ConfigRefusals::Count();
    {
        Game::Config::ConfigRefusals::Quiet quiet;
        Game::Config::RemoteGameConfig trial;
        trial.Overlay(m_gameConfig);
    }
    // The refusal count is a running total, so the trial's share is the difference: 3 before and 5
    // after means 2 refused values.
    const std::size_t refused = Game::Config::ConfigRefusals::Count() - before;
    if (refused > 0) {
        eng::LogWarning(kChannel, eng::Str("The configuration answer has ", refused,
                                           " refused value(s); it applies in part and the saved copy is kept "
                                           "as the last answer that applied cleanly"));
        return;
    }
    // The body is stored as received, so the next start checks it again through ApplyDocument. If
    // the write fails, the configuration applied above stays in use.
    EmbedConfig(response.body);
}

// A coroutine that is suspended while the request runs, so both ids are taken by value and live in
// its frame. This object must outlive the wait, since the condition reads m_answer through it; web
// is not used after Send.
eng::Routine OrlentaRemoteConfig::RemoteConfigRoutine(eng::WebClient* web, std::string deviceIdfa,
                                                      std::string deviceId)
{
    // Runs before any request, so a configuration can be in place while the answer is pending and
    // remains if none arrives.
    LoadLocalGameConfig();
    if (m_options.configUrl.empty()) {
        eng::LogInfo(kChannel, "No configuration address set; running on the local configuration");
    } else if (!m_urlAllowed) {
        eng::LogError(
            kChannel,
            "The configuration address must be an https address; running on the local configuration");
    } else if (FileName().empty()) {
        eng::LogError(kChannel,
                      "The game id or app version is not a safe name; running on the local configuration");
    } else if (web != nullptr) {
        // Shared with the completion, which may run after this routine was stopped.
        auto answer = std::make_shared<std::optional<eng::WebResponse>>();
        // The member lets the wait condition reach the answer through this object, while the
        // completion holds its own share and can still write after the routine is gone.
        m_answer = answer;
        ++m_requestsSent;
        web->Send(BuildRequest(deviceIdfa, deviceId),
                  [answer](const eng::WebResponse& response) { *answer = response; });
        // The condition captures only `this`: g++ 12 destroys a co_await
        // temporary's non-trivial captures twice.
        co_await eng::WaitUntil([this] { return m_answer->has_value(); });
        HandleResponse(**m_answer);
        m_answer.reset();
    }
    // Reached on every path that runs to the end, also after a refused address, a null web client
    // or a failed request. It means that loading has finished, not that the server answered.
    m_initialized = true;
}

}  // namespace Services
