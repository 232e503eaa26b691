#pragma once

namespace eng {
class SceneObject;
}
namespace Game::Mechanisms {
class PinObject;
}

namespace Game::Map {

// The pin that starts a level: among the active pins of the level, the
// highest marked as start pin (of equal heights, the last in hierarchy
// order), else the highest of all; none when the level starts by a tap
// anywhere (LevelTapOnSwitcher TapToStart) or has no pin.
class StartPinChooser {
public:
    static Mechanisms::PinObject* Choose(const eng::SceneObject& levelRoot);
};

}  // namespace Game::Map
