#pragma once

#include "game/core/BaseNonMonoModule.h"

namespace Core::Startup {
class GameAreas;
}

namespace Game::MainMenu {

// The game's settings module: the switch that keeps the level HUD closed
// (for recording videos of play). Nothing in the game turns it on.
class SettingsModule : public BaseControllers::BaseNonMonoModule {
public:
    SettingsModule() : BaseNonMonoModule("Game.MainMenu.SettingsModule") {}

    bool videoModeEnabled = false;
};

// The menus' part of start-up: the settings module in place of the placeholder's.
struct MenusArea {
    static void Register(Core::Startup::GameAreas& areas);
};

}  // namespace Game::MainMenu
