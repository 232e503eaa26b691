#pragma once

#include "game/sdk/AdConfig.h"
#include "game/sdk/AnrWatchdogConfig.h"
#include "game/sdk/CmpConfig.h"

#include "game/analytics/CpaEvent.h"

#include "game/core/LumenoConfig.h"
#include "game/core/SessionTracking.h"

#include <string>
#include <vector>

namespace Services {

// The SDK's window on the configuration of this run and on the player's
// session history (Lumeno::Data()). The configuration accessors read the
// record installed for this run at the moment of the call. Main thread only.
class IDataService {
public:
    virtual ~IDataService() = default;

    virtual const std::string& InitialConfigVersion() const = 0;
    virtual const std::string& CurrentConfigVersion() const = 0;
    virtual int SessionSerialNumber() const = 0;
    virtual bool IsFirstGameStart() const = 0;
    virtual Services::AdConfig AdConfig() const = 0;
    virtual const Game::Config::LumenoConfig& GameConfig() const = 0;
    virtual std::vector<Analytics::CpaEvent> CpaEvents() const = 0;
    virtual Game::Config::SessionTracking SessionTracking() const = 0;
    virtual Services::AnrWatchdogConfig AnrWatchdogConfig() const = 0;
    virtual Services::CmpConfig CmpConfig() const = 0;
};

}  // namespace Services
