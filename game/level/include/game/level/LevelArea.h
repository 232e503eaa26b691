#pragma once

namespace Core::Startup {
struct StartupHooks;
}
namespace eng {
class ComponentRegistry;
class World;
}  // namespace eng

namespace Game::Level {

// How the level flow plugs into the game: the "Gameplay" scene's builder,
// the bonus-level record, the background loader and the gameplay-scene
// module (made in the background loader's start-up step, which runs before
// the scene states are built, in place of the core's stand-in).
struct LevelArea {
    // Before the game boots: registers the scene on the world, the record's
    // factory and the start-up step.
    static void Install(eng::World& world, Core::Startup::StartupHooks& hooks);
    // Removes the record's factory (the composition's end).
    static void Uninstall();
    // The "Gameplay" scene: the menu container, the main camera and the map module.
    static void BuildGameplayScene(eng::World& world);
};

// The level flow's component types readable from level, chunk and decor files.
void RegisterLevelTypes(eng::ComponentRegistry& registry);

}  // namespace Game::Level
