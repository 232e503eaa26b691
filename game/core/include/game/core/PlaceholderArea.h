#pragma once

namespace Core::Startup {
class GameAreas;
}

namespace Core::GameStates {

// The stand-ins of the areas not built yet, registered like any area: the
// four scene modules (SplashModulePlaceholder, GameProcessModulePlaceholder,
// MergeModulePlaceholder, RoomModulePlaceholder), the "Gameplay", "Gallery"
// and "Room1" builders of PlaceholderSceneBuilders, a PlaceholderRecord for
// every feature record the core does not build itself, the configuration's
// level names (LevelsDataPlaceholder), and the settings and background-loader
// steps (modules that only log). An area registered after it replaces what it
// provides.
class PlaceholderArea {
public:
    static void Register(Startup::GameAreas& areas);
};

}  // namespace Core::GameStates
