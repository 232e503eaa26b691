#include "game/sdk/SdkLocalSettings.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <system_error>

namespace Services {
namespace {

constexpr const char* kChannel = "sdk";

void RestrictToOwner(const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::perms perms = fs::status(file, ec).permissions();
    if (ec) {
        return;
    }
    const fs::perms others = fs::perms::group_all | fs::perms::others_all;
    if ((perms & others) == fs::perms::none) {
        return;
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    if (ec) {
        eng::LogWarning(kChannel,
                        eng::Str(SdkLocalSettings::kFileName,
                                 " can be read by other users and could not be restricted: ", ec.message()));
    } else {
        eng::LogWarning(kChannel, eng::Str(SdkLocalSettings::kFileName,
                                           " could be read by other users; restricted it to its owner"));
    }
}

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
    if (const auto text = eng::ReadFile(file)) {
        RestrictToOwner(file);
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
