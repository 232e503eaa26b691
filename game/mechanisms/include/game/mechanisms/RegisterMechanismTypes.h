#pragma once

namespace eng {
class ComponentRegistry;
}

namespace Game::Mechanisms {

// Adds the balls' and mechanisms' component types (with their authored
// fields) to the registry read by level files.
void RegisterMechanismTypes(eng::ComponentRegistry& registry);

}  // namespace Game::Mechanisms
