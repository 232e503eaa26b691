#pragma once

namespace eng {
class ComponentRegistry;
class World;
}  // namespace eng

// Fills the registry with every component type that data files (levels,
// chunks, decor) may name, the engine's own included. This is the one list
// of data-file type names: the app, the tests and the tools all call it, and
// a new component is readable from files once it has a line here.
void RegisterGameComponentTypes(eng::ComponentRegistry& registry);

// The engine's own types of that list alone (RegisterGameComponentTypes
// registers them first): what tells the game's components from the engine's.
void RegisterEngineComponentTypes(eng::ComponentRegistry& registry);

// Names the physics layers data files may name ("ActiveBall", "Trap"...) on
// the world that reads them.
void InstallGameLayerNames(eng::World& world);
