/*
 * Builds the support-desk account, a platform id and a domain, from settings.json and two
 * environment variables. Load takes the file first, lets non-empty variables replace its values,
 * and then clears a value that breaks the format rules. Complete applies the same two checks to
 * the finished object, so an empty or rejected field makes the account incomplete.
 */
#include "game/sdk/SupportDeskSettings.h"

#include "eng/core/AtomicFile.h"
#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace Services {

namespace {

constexpr const char* kChannel = "support";
constexpr std::size_t kMaxLength = 253;

// The lambda takes unsigned char because std::isalnum is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
bool IsPlatformId(const std::string& text)
{
    return !text.empty() && text.size() <= kMaxLength &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c == '-'; });
}

// Dots may separate labels but not lead, trail or repeat: "desk.example" passes, while ".desk",
// "desk." and "desk..example" fail. A colon or slash fails as well, so a value with a scheme, port
// or path is not accepted.
bool IsHostName(const std::string& text)
{
    if (text.empty() || text.size() > kMaxLength || text.front() == '.' || text.front() == '-' ||
        text.back() == '.' || text.find("..") != std::string::npos) {
        return false;
    }
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0 || c == '.' || c == '-'; });
}

}  // namespace

bool SupportDeskSettings::Complete() const
{
    return IsPlatformId(platformId) && IsHostName(domain);
}

SupportDeskSettings SupportDeskSettings::Load(const std::filesystem::path& dataFolder,
                                              const eng::EnvReader& env)
{
    SupportDeskSettings settings;
    if (const auto text = eng::ReadFile(dataFolder / "settings.json")) {
        const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
        if (root.is_discarded() || !root.is_object()) {
            eng::LogWarning(kChannel, "settings.json is not a JSON object; the support desk has no account");
        } else {
            const auto read = [&root](const char* key, std::string& out) {
                const auto it = root.find(key);
                if (it == root.end()) {
                    return;
                }
                if (it->is_string()) {
                    out = it->get<std::string>();
                } else {
                    eng::LogWarning(kChannel,
                                    eng::Str("settings.json: ", key, " is not text and is ignored"));
                }
            };
            read("support_platform_id", settings.platformId);
            read("support_domain", settings.domain);
        }
    }
    if (const auto value = env("PINBLOOM_SUPPORT_PLATFORM_ID"); value && !value->empty()) {
        settings.platformId = *value;
    }
    if (const auto value = env("PINBLOOM_SUPPORT_DOMAIN"); value && !value->empty()) {
        settings.domain = *value;
    }
    // The checks run after both sources are merged, so a malformed variable does not fall back to
    // the file: "my id" in the variable over "my-id" in the file leaves the field empty. An empty
    // value skips the check, which keeps an unconfigured desk from logging a warning.
    if (!settings.platformId.empty() && !IsPlatformId(settings.platformId)) {
        eng::LogWarning(kChannel, "The support-desk platform id is malformed and is ignored");
        settings.platformId.clear();
    }
    if (!settings.domain.empty() && !IsHostName(settings.domain)) {
        eng::LogWarning(kChannel, "The support-desk domain is not a host name and is ignored");
        settings.domain.clear();
    }
    return settings;
}

}  // namespace Services
