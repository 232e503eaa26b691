#pragma once

#include "game/mechanisms/TutorialInfoProvider.h"

#include "eng/core/Object.h"
#include "eng/input/PointerDownHandler.h"
#include "eng/input/PointerEnterHandler.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collider3D.h"
#include "eng/physics/Rigidbody3D.h"
#include "eng/render/Color.h"
#include "eng/render/MeshRenderer.h"
#include "eng/routine/Routine.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/AnimationCurve.h"

#include <cstdint>
#include <functional>

namespace Game::Mechanisms {

// A short pin in the board that a tap, or a pressed finger sliding onto it,
// removes in one go: popping it out (it tumbles towards the camera and is
// destroyed 5 s later) or sinking it 1.4 units into the board over 0.6 s of
// physics steps (it stops holding balls once its curve passes 0.6). Not while
// the tap-to-start overlay is active.
class PushPinObject : public eng::Component,
                      public Game::MainMenu::TutorialLayout::TutorialInfoProvider,
                      public eng::PointerDownHandler,
                      public eng::PointerEnterHandler {
public:
    ENG_COMPONENT(PushPinObject)
    static void Describe(eng::TypeBuilder<PushPinObject>& t);

    enum class PushType : std::int32_t { Out = 0, In = 1 };

    static constexpr float kSinkDepth = 1.4f;
    static constexpr float kSinkSeconds = 0.6f;
    static constexpr float kReleaseAt = 0.6f;
    static constexpr float kPopSpeed = 10.0f;
    static constexpr float kPopSpinRadians = 5.0f;
    static constexpr float kPoppedLifeSeconds = 5.0f;
    static constexpr eng::Color colorEnd{0.4f, 0.41f, 0.49f, 0.45f};

    eng::Handle<eng::Rigidbody3D> rigidbody;
    eng::Handle<eng::Collider3D> colliderTrigger;
    eng::Handle<eng::Collider3D> collider;
    eng::Handle<eng::Collider2D> collider2d;
    eng::Handle<eng::MeshRenderer> meshRenderer;
    eng::AnimationCurve animationPushIn = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    PushType pushType = PushType::Out;
    bool isColored = false;

    bool IsPushed() const { return isPushed; }
    void Push();
    void PushIn();
    void PushOut();

    bool GetState() const override { return isPushed; }
    void RegisterStateSwitchListener(std::function<void()> listener) override
    {
        _tutorialStateSwitchListener = std::move(listener);
    }

    void OnPointerDown(const eng::PointerEventData& data) override;
    void OnPointerEnter(const eng::PointerEventData& data) override;

private:
    void TryPush();
    eng::Routine Co_PushIn();
    eng::Routine Co_PushOutColor();
    eng::Routine Co_DestroyLater();
    eng::Color LightColor() const;
    void SetLightColor(const eng::Color& c);
    eng::MaterialPropertyBlock m_colorBlock;  // storage kept for the per-step fade
    void Switched();

    bool isPushed = false;
    std::function<void()> _tutorialStateSwitchListener;
};

}  // namespace Game::Mechanisms
