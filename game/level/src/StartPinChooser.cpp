#include "game/level/StartPinChooser.h"

#include "game/level/LevelComponents.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

#include <vector>

namespace Game::Map {

Mechanisms::PinObject* StartPinChooser::Choose(const eng::SceneObject& levelRoot)
{
    const auto* switcher = levelRoot.GetComponentInChildren<LevelTapOnSwitcher>();
    if (switcher != nullptr && switcher->StartTap == LevelTapOnSwitcher::StartTapType::TapToStart) {
        return nullptr;
    }
    std::vector<Mechanisms::PinObject*> pins;
    levelRoot.GetComponentsInChildren(pins, false);
    auto highest = [&pins](bool markedOnly) {
        Mechanisms::PinObject* best = nullptr;
        for (Mechanisms::PinObject* pin : pins) {
            if (markedOnly && !pin->isStartPin) {
                continue;
            }
            // ">=": of equal heights the last in hierarchy order wins.
            if (best == nullptr || pin->transform().position().y >= best->transform().position().y) {
                best = pin;
            }
        }
        return best;
    };
    Mechanisms::PinObject* marked = highest(true);
    return marked != nullptr ? marked : highest(false);
}

}  // namespace Game::Map
