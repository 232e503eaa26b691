/*
 * Reads four text settings from a JSON file in the data folder and then lets environment variables
 * replace them. Load fills one settings object in two passes, file first and environment second,
 * so a non-empty variable wins over the file. A missing, unreadable or malformed file does not
 * stop the load: the variables still apply, and a setting found in neither place keeps the default
 * of SdkLocalSettings.
 */
#include "game/sdk/SdkLocalSettings.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

namespace Services {
namespace {

constexpr const char* kChannel = "sdk";

void ReportMode(eng::OwnFileMode mode)
{
    switch (mode) {
        case eng::OwnFileMode::OwnerOnly:
            break;
        case eng::OwnFileMode::Restricted:
            eng::LogWarning(kChannel, eng::Str(SdkLocalSettings::kFileName,
                                               " could be read by other users; restricted it to its owner"));
            break;
        case eng::OwnFileMode::RestrictFailed:
            eng::LogWarning(kChannel, eng::Str(SdkLocalSettings::kFileName,
                                               " can be read by other users and could not be restricted"));
            break;
    }
}

// An absent or null key is skipped silently and a value of another type is logged; in these cases
// into keeps what it had. The log line names the key but not its value.
void ReadText(const nlohmann::json& document, const char* key, std::string& into)
{
    const auto it = document.find(key);
    if (it == document.end() || it->is_null()) {
        return;
    }
    if (!it->is_string()) {
        eng::LogError(kChannel,
                      eng::Str(SdkLocalSettings::kFileName, ": \"", key, "\" must be text; ignored"));
        return;
    }
    into = it->get<std::string>();
}

// An unset variable and an empty one count the same, so setting a variable to "" does not blank
// out a value from the file.
void Override(const eng::EnvReader& env, const char* name, std::string& into)
{
    if (const auto value = env(name); value && !value->empty()) {
        into = *value;
    }
}

}  // namespace

SdkLocalSettings SdkLocalSettings::Load(const std::filesystem::path& dataFolder, const eng::EnvReader& env)
{
    SdkLocalSettings settings;
    const std::filesystem::path file = dataFolder / kFileName;
    // One open, never through a link (a link is refused with an error line):
    // the file read is the file restricted.
    eng::OwnFileMode mode = eng::OwnFileMode::OwnerOnly;
    if (const auto text = eng::ReadOwnFile(file, mode)) {
        ReportMode(mode);
        // The false argument turns exceptions off: malformed text gives a discarded value, which
        // is_object() rejects too, so one check covers both bad syntax and a wrong top-level type.
        const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
        if (!document.is_object()) {
            eng::LogError(kChannel, eng::Str(kFileName, " is not a JSON object; its values are ignored"));
        } else {
            ReadText(document, "config_url", settings.configUrl);
            ReadText(document, "access_token", settings.accessToken);
            ReadText(document, "backend_url", settings.backendUrl);
            ReadText(document, "attribution_app_token", settings.attributionAppToken);
        }
    }
    Override(env, "PINBLOOM_CONFIG_URL", settings.configUrl);
    Override(env, "PINBLOOM_ACCESS_TOKEN", settings.accessToken);
    Override(env, "PINBLOOM_BACKEND_URL", settings.backendUrl);
    Override(env, "PINBLOOM_ATTRIBUTION_APP_TOKEN", settings.attributionAppToken);
    return settings;
}

}  // namespace Services
