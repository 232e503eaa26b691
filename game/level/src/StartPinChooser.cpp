#include "game/level/StartPinChooser.h"

#include "game/level/LevelComponents.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/render/MeshRenderer.h"
#include "eng/scene/World.h"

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

namespace Game::Map {

void StartPin::Prepare()
{
    if (m_prepared) {
        return;
    }
    m_prepared = true;
    const Mechanisms::PinObject* pin = gameObject().GetComponent<Mechanisms::PinObject>();
    if (pin == nullptr) {
        return;
    }
    std::vector<eng::MeshRenderer*> renderers;
    if (const eng::SceneObject* latches = pin->latchesHolder.Get()) {
        latches->GetComponentsInChildren(renderers, false);
    }
    gameObject().GetComponentsInChildren(renderers, false);
    eng::World& world = gameObject().world();
    for (const eng::MeshRenderer* renderer : renderers) {
        const eng::SceneObject& original = renderer->gameObject();
        // Only the look is copied: a copy of the object would copy its
        // colliders and the pin itself.
        eng::Transform* parent = original.transform().parent();
        eng::SceneObject& copy = world.CreateObject(original.name() + " (StartPin)", parent);
        copy.transform().SetLocalPosition(original.transform().localPosition());
        copy.transform().SetLocalRotation(original.transform().localRotation());
        copy.transform().SetLocalScale(original.transform().localScale());
        auto& look = copy.AddComponent<eng::MeshRenderer>(renderer->mesh(), nullptr);
        look.SetSharedMaterials(renderer->sharedMaterials());
        copy.SetLayer(Mechanisms::LayersController::StartPinLayer);
        copies.emplace_back(&copy);
    }
}

}  // namespace Game::Map
