#pragma once

#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/SceneObject.h"

#include <vector>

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

// The marker the map module adds to the chosen start pin. Before its first
// frame it copies the look of the pin's latches and of the pin itself (every
// active mesh renderer, in that order) to sibling objects on the "StartPin"
// layer: the start-pin camera draws only that layer over the tap-to-start
// overlay, and the level camera leaves it out.
class StartPin : public eng::Component {
public:
    ENG_COMPONENT(StartPin)
    static void Describe(eng::TypeBuilder<StartPin>&) {}
    void Start() override { Prepare(); }
    // Makes the copies once; later calls do nothing.
    void Prepare();

    std::vector<eng::Handle<eng::SceneObject>> copies;

private:
    bool m_prepared = false;
};

}  // namespace Game::Map
