#pragma once

#include "game/mechanisms/IActivatableMechanic.h"

#include "eng/core/Object.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/input/PointerUpHandler.h"
#include "eng/physics/Collider3D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/Tween.h"

#include <vector>

namespace eng {
class SceneObject;
}

namespace Game::Map {

// Turns a bowl's root half a turn about its local vertical axis on each
// press (over RotateTime seconds), and back on the next. Held, it pauses the
// camera's follow. A mechanic button can drive it.
class BowlRotateButtonObject : public eng::Component,
                               public Game::Mechanisms::IActivatableMechanic,
                               public eng::PointerDownHandler,
                               public eng::PointerUpHandler {
public:
    ENG_COMPONENT(BowlRotateButtonObject)
    static void Describe(eng::TypeBuilder<BowlRotateButtonObject>& t);

    eng::Handle<eng::SceneObject> BowlRoot;
    std::vector<eng::Handle<eng::MeshRenderer>> renderers;
    eng::Handle<eng::Collider3D> touchCollider;
    float RotateTime = 1.0f;
    bool bToTap = false;

    void Press();
    void Release();
    void Activate() override;
    void Init() override;
    void OnPointerDown(const eng::PointerEventData&) override { Press(); }
    void OnPointerUp(const eng::PointerEventData&) override { Release(); }

private:
    eng::Tween m_turn;
};

}  // namespace Game::Map
