#pragma once

#include "game/core/LumenoConfig.h"

#include <functional>

namespace Game::Config {

// Runs read (an overlay of a configuration answer on the record), then puts
// back the store and social links it set to a value the game would refuse
// to open, naming each in a warning: every record type applies answers so.
void OverlayKeepingAllowedLinks(LumenoConfig& config, const std::function<void()>& read);

}  // namespace Game::Config
