/*
 * Holds the game configuration: the constructor sets built-in defaults, and values read from JSON
 * are laid over them. OverlayFromConfigurationText checks the text, takes out its game_config part
 * and hands it to Overlay, which also guards the outside links. The configuration in use sits in
 * one shared slot that SetCurrent fills and Current reads. The slot holds a const object, so
 * overlays belong before SetCurrent.
 */
#include "game/core/LumenoConfig.h"

#include "game/core/ConfigLinks.h"
#include "game/core/ConfigRefusals.h"
#include "game/core/JsonNesting.h"

#include "ConfigJsonReader.h"
#include "ConfigJsonWriter.h"
#include "ConfigLinkGuard.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

#include <iterator>
#include <string>

namespace Game::Config {

namespace {

constexpr std::string_view kChannel = "config";

// The static local is created on first use, so the slot is ready even for a call made while other
// statics are being set up.
std::shared_ptr<const LumenoConfig>& CurrentSlot()
{
    static std::shared_ptr<const LumenoConfig> current;
    return current;
}

}  // namespace

LumenoConfig::LumenoConfig()
    : leaderboardConfig(nlohmann::json::object()),
      ballEffectConfig(nlohmann::json{{"durationMinutes", 30}}),
      firebaseEvents(nlohmann::json::object())
{
    schemas = {"Color Scheme 1N", "Color Scheme 2N", "Color Scheme 3N", "Color Scheme 5N"};
    metaMigrationConfig.softForPlantTypesCount = {430, 860, 1300, 2100, 3100, 4000, 4900};
    metaMigrationConfig.hardForPlantTypesCount = {10, 20, 40, 60, 80, 100, 140};
    metaMigrationConfig.softForPlantMaxLevelCount = {86, 172, 260, 420, 620, 800, 980};
    metaMigrationConfig.hardForPlantMaxLevelCount = {2, 4, 8, 12, 16, 20, 28};
    impressionEvents = {"imp_d1_2",  "imp_d1_5",     "imp_d1_10",    "imp_d1_20",     "imp_d1_30",
                        "imp_d2_10", "imp_d3_10",    "imp_d2_20",    "imp_d3_20",     "imp_d5_50",
                        "imp_d7_50", "imp_total_25", "imp_total_50", "imp_total_75",  "imp_total_100",
                        "ltv_d1_15", "ltv_total_25", "ltv_total_50", "ltv_total_100", "ltv_total_150"};
}

// Runs read, which may overwrite config, then puts back a listed link that changed to a non-empty
// address its hosts do not allow. An empty value is accepted and clears the link, and an unchanged
// value is not checked.
void OverlayKeepingAllowedLinks(LumenoConfig& config, const std::function<void()>& read)
{
    struct Link {
        const char* name;
        std::string LumenoConfig::*field;
        ConfigLinks::Hosts hosts;
    };
    const Link links[] = {
        {"androidAppURL", &LumenoConfig::androidAppURL, ConfigLinks::kStoreHosts},
        {"socialFacebookFollowLink", &LumenoConfig::socialFacebookFollowLink, ConfigLinks::kFacebookHosts},
        {"socialInstagramFollowLink", &LumenoConfig::socialInstagramFollowLink,
         ConfigLinks::kInstagramHosts}};
    // Copied before read runs, because read writes straight into these fields and the old values
    // would be lost.
    std::string before[std::size(links)];
    for (std::size_t i = 0; i < std::size(links); ++i) {
        before[i] = config.*links[i].field;
    }
    read();
    // A link the game would refuse to open is named now, when the answer is
    // applied, and the value it replaced is kept.
    for (std::size_t i = 0; i < std::size(links); ++i) {
        std::string& value = config.*links[i].field;
        if (!value.empty() && value != before[i] && !ConfigLinks::IsAllowed(value, links[i].hosts)) {
            // The result of Note decides only whether a warning is logged; the old value is put
            // back either way.
            if (ConfigRefusals::Note()) {
                eng::LogWarning(kChannel,
                                eng::Str("game_config.", links[i].name,
                                         ": not an https page of its site; the previous value is kept"));
            }
            value = before[i];
        }
    }
}

bool LumenoConfig::Overlay(const nlohmann::json& gameConfig)
{
    if (!gameConfig.is_object()) {
        eng::LogError(kChannel, eng::Str("game_config is ", gameConfig.type_name(),
                                         ", not an object; the built-in defaults are kept"));
        return false;
    }
    OverlayKeepingAllowedLinks(*this, [&] { ConfigJsonReader::Read(gameConfig, *this, "game_config"); });
    return true;
}

bool LumenoConfig::OverlayFromConfigurationText(std::string_view text)
{
    // Depth is measured on the raw text, so a document nested too deeply is refused before the
    // parser builds it.
    if (JsonNestingDepth(text) > kMaxConfigNesting) {
        eng::LogError(kChannel, eng::Str("The configuration nests arrays and objects deeper than ",
                                         kMaxConfigNesting, " levels; the game_config defaults are kept"));
        return false;
    }
    // With the last argument false, invalid JSON gives a discarded value instead of an exception.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        eng::LogError(kChannel,
                      "The configuration text is not valid JSON; the game_config defaults are kept");
        return false;
    }
    if (!document.is_object() || !document.contains("game_config")) {
        eng::LogError(kChannel, "The configuration has no game_config object; the defaults are kept");
        return false;
    }
    // The document is const, so operator[] cannot add a missing key; the contains test above has
    // to come first.
    return Overlay(document["game_config"]);
}

nlohmann::json LumenoConfig::ToJson() const
{
    return ConfigJsonWriter::Write(*this);
}

// Returns the built-in defaults while the slot is empty, which is also the case after
// SetCurrent(nullptr). Do not keep the reference across a SetCurrent call, which can free the
// object behind it.
const LumenoConfig& LumenoConfig::Current()
{
    static const LumenoConfig defaults;
    const auto& current = CurrentSlot();
    return current ? *current : defaults;
}

void LumenoConfig::SetCurrent(std::shared_ptr<const LumenoConfig> config)
{
    CurrentSlot() = std::move(config);
}

}  // namespace Game::Config
