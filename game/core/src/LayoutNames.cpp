/*
 * Picks the names of the level-complete and level-failed layouts by the configured flow. The
 * setting is read at each call, so a name kept from earlier can differ after a config change.
 */
#include "game/core/LayoutNames.h"

#include "game/core/LumenoConfig.h"

namespace Core::Menu {

std::string_view LayoutNames::LEVEL_COMPLETE_LAYOUT()
{
    return Game::Config::LumenoConfig::Current().levelCompleteFlow.newFlow ? "LevelCompleteLayout"
                                                                           : LEVEL_COMPLETE_LAYOUT_OLD;
}

std::string_view LayoutNames::LEVEL_FAILED_LAYOUT()
{
    return Game::Config::LumenoConfig::Current().levelCompleteFlow.newFlow ? "LevelFailedLayoutNew"
                                                                           : "LevelFailedLayout";
}

}  // namespace Core::Menu
