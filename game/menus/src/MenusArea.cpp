/*
 * Fills the settings slot of the startup table with a factory, so the module is created when
 * called.
 */
#include "game/menus/MenusArea.h"

#include "game/core/GameAreas.h"
#include "game/core/GlobalManager.h"

namespace Game::MainMenu {

void MenusArea::Register(Core::Startup::GameAreas& areas)
{
    areas.startup.createSettingsModule = [] {
        Core::GlobalManager::GlobalManager::CreateModule<SettingsModule>(false, true);
    };
}

}  // namespace Game::MainMenu
