#pragma once

namespace Core::Startup {
class GameAreas;
}
namespace eng {
class World;
}

namespace Game::Level {

// How the level flow plugs into the game: the gameplay state's module, the
// "Gameplay" scene's builder, the bonus-level record, the level list the
// profile reads and the background loader.
struct LevelArea {
    static void Register(Core::Startup::GameAreas& areas);
    // The "Gameplay" scene: the menu container, the main camera and the map module.
    static void BuildGameplayScene(eng::World& world);
};

}  // namespace Game::Level
