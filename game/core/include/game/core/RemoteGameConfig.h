#pragma once

#include "game/core/ConfigSectionPlaceholder.h"
#include "game/core/LumenoConfig.h"
#include "game/core/SessionTracking.h"

namespace Game::Config {

// The game configuration plus the in-house SDK's own sections, all read from
// the same "game_config" object. The SDK sections are fresh (empty objects,
// their records' own defaults) and cpaEvents an empty array until read.
class RemoteGameConfig : public LumenoConfig {
public:
    RemoteGameConfig();

    bool Overlay(const nlohmann::json& gameConfig) override;
    nlohmann::json ToJson() const override;

    // The game's fields first, then the SDK sections.
    template <class Visitor>
    void VisitFields(Visitor& visitor)
    {
        LumenoConfig::VisitFields(visitor);
        visitor("adConfig", adConfig);
        visitor("cpaEvents", cpaEvents);
        visitor("sessionTracking", sessionTracking);
        visitor("anrWatchdog", anrWatchdog);
        visitor("cmp", cmp);
    }

    ConfigSectionPlaceholder adConfig;
    // An array of cost-per-action event records.
    ConfigSectionPlaceholder cpaEvents;
    SessionTracking sessionTracking;
    ConfigSectionPlaceholder anrWatchdog;
    ConfigSectionPlaceholder cmp;
};

}  // namespace Game::Config
