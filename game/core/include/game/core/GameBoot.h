#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class World;
}

namespace Core::Startup {

// The game's entry for the application: the first scene "Boot" (the
// pre-loader and what StartupHooks::populateFirstScene adds) and the scene
// "Loader" (the persistent screen-fade overlay, the loader canvas with its
// bar and the LoaderController). Use the main world: the modules find
// "AppController" there. Fill StartupHooks::Current() before Start.
class GameBoot {
public:
    static constexpr std::string_view kFirstSceneName = "Boot";

    // Registers "Boot" and "Loader" (replacing earlier builders of those
    // names) and the state scenes of the game areas (GameAreas) the world
    // has no builder for yet. Returns the names it registered, so that the
    // game that registered them can take them back when it goes (the
    // builders capture that game's options and areas).
    static std::vector<std::string> RegisterScenes(eng::World& world);
    // Loads "Boot" at once; the frame loop does the rest. Until the logger
    // module exists, channel lines go to the engine log.
    static void Start(eng::World& world);

    static void BuildFirstScene(eng::World& world);
    static void BuildLoaderScene(eng::World& world);
};

}  // namespace Core::Startup
