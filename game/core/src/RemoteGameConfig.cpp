/*
 * Holds the game configuration, lays received JSON over its current values and writes it back out
 * as JSON. The constructor gives the raw JSON members an empty object or array, since a default
 * json would be null.
 */
#include "game/core/RemoteGameConfig.h"

#include "ConfigJsonReader.h"
#include "ConfigJsonWriter.h"
#include "ConfigLinkGuard.h"

#include "eng/core/Log.h"

#include <nlohmann/json.hpp>

namespace Game::Config {

RemoteGameConfig::RemoteGameConfig()
    : adConfig(nlohmann::json::object()),
      cpaEvents(nlohmann::json::array()),
      anrWatchdog(nlohmann::json::object()),
      cmp(nlohmann::json::object())
{
}

bool RemoteGameConfig::Overlay(const nlohmann::json& gameConfig)
{
    if (!gameConfig.is_object()) {
        eng::LogError("config", eng::Str("game_config is ", gameConfig.type_name(),
                                         ", not an object; the built-in defaults are kept"));
        return false;
    }
    OverlayKeepingAllowedLinks(*this, [&] { ConfigJsonReader::Read(gameConfig, *this, "game_config"); });
    // True means the input was an object and was read, not that it held any particular field.
    return true;
}

nlohmann::json RemoteGameConfig::ToJson() const
{
    return ConfigJsonWriter::Write(*this);
}

}  // namespace Game::Config
