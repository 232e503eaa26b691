#pragma once

#include "game/mechanisms/IActivatableMechanic.h"
#include "game/mechanisms/TutorialInfoProvider.h"

#include "eng/core/Object.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/physics/Collider3D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/Tween.h"

#include <functional>
#include <vector>

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {

// A row of spikes ("Trap" colliders under `spikes`) that each tap retracts or
// extends: the local x scale of `spikes` moves to 1 or 0 at one unit per
// second, so a reversal midway takes as long as the way done so far. Taps are
// not held back by the tap-to-start overlay. A mechanic button can drive it.
// Its hint state is whether the spikes are out; listeners hear every toggle.
class RetractingSpikes : public eng::Component,
                         public IActivatableMechanic,
                         public Game::MainMenu::TutorialLayout::TutorialInfoProvider,
                         public eng::PointerDownHandler {
public:
    ENG_COMPONENT(RetractingSpikes)
    static void Describe(eng::TypeBuilder<RetractingSpikes>& t);

    eng::Handle<eng::Collider3D> touchCollider;
    eng::Handle<eng::MeshRenderer> activeMesh;
    eng::Handle<eng::SceneObject> spikes;
    bool Shown = true;

    void Activate() override;
    void Init() override;
    bool GetState() const override { return Shown; }
    void RegisterStateSwitchListener(std::function<void()> listener) override
    {
        stateSwitchListener.push_back(std::move(listener));
    }

    void OnPointerDown(const eng::PointerEventData& data) override;

private:
    std::vector<std::function<void()>> stateSwitchListener;
    eng::Tween m_scaleTween;
};

}  // namespace Game::Mechanisms
