#pragma once

#include <string>

namespace eng {
class SceneObject;
class World;
}  // namespace eng

namespace Platform {

// The screen that says the game's shipped files are damaged: a white panel
// with dark text in the centred portrait column, over everything else and
// taking every touch, so that nothing half-loaded is played beneath it.
// problem is the first thing found wrong, shown small for a support request.
// Main thread only.
eng::SceneObject& ShowDamagedInstallScreen(eng::World& world, const std::string& problem);

}  // namespace Platform
