/*
 * Lets a ball press a button that drives a list of mechanisms. Start initialises each mechanism,
 * and a ball entering the trigger activates them through the same MechanicOf lookup. The first
 * press also recolours and sinks the cap, and from then on Update scrolls the wire's texture.
 */
#include "game/mechanisms/buttons/MechanicButton.h"

#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/IActivatableMechanic.h"

#include "eng/app/TransformTweens.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/physics/Collision2D.h"
#include "eng/render/Material.h"
#include "eng/scene/SceneObject.h"

namespace Game::Mechanisms {

void MechanicButton::Describe(eng::TypeBuilder<MechanicButton>& t)
{
    t.Field("isOneTime", &MechanicButton::isOneTime, false);
    t.Ref("buttonRenderer", &MechanicButton::buttonRenderer);
    t.RefList("mechanics", &MechanicButton::mechanics);
    t.Ref("wire", &MechanicButton::wire);
}

// Returns the first mechanism found on the entry or below it, so one entry drives one mechanism. A
// null result is logged and callers skip that entry.
IActivatableMechanic* MechanicButton::MechanicOf(eng::SceneObject& entry) const
{
    if (auto* m = entry.GetComponentInChildren<IActivatableMechanic>(true)) {
        return m;
    }
    eng::LogWarning("Mechanics", eng::Str("mechanic button ", gameObject().name(), ": '", entry.name(),
                                          "' has no mechanism a button can drive; skipped"));
    return nullptr;
}

void MechanicButton::Start()
{
    for (const auto& h : mechanics) {
        if (eng::SceneObject* entry = h.Get()) {
            if (IActivatableMechanic* m = MechanicOf(*entry)) {
                m->Init();
            }
        }
    }
}

void MechanicButton::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    // A button that isn't one-time passes this check on each entry and activates its mechanisms
    // again.
    if (isActivated && isOneTime) {
        return;
    }
    if (collision.otherObject().GetComponent<BallObject>() != nullptr) {
        ActivateMechanics();
    }
}

void MechanicButton::ActivateMechanics()
{
    // Tested before the flag is set below, so the cap is recoloured and moved on the first press
    // only.
    if (!isActivated) {
        if (eng::MeshRenderer* cap = buttonRenderer.Get()) {
            if (activeMaterial) {
                cap->SetSharedMaterial(activeMaterial);
            }
            eng::Transform& t = cap->transform();
            // Only z changes; x and y are read from the current position so the cap sinks in
            // place.
            eng::DoLocalMove(t, glm::vec3(t.localPosition().x, t.localPosition().y, kCapPressedZ),
                             kCapPressSeconds)
                .SetLink(cap->gameObject().Id());
        }
    }
    isActivated = true;
    for (const auto& h : mechanics) {
        if (eng::SceneObject* entry = h.Get()) {
            if (IActivatableMechanic* m = MechanicOf(*entry)) {
                m->Activate();
            }
        }
    }
    if (eng::LineRenderer* line = wire.Get()) {
        line->colorGradient.SetKeys({eng::GradientColorKey{eng::Color(1.0f, 0.23f, 0.51f), 0.0f}},
                                    {eng::GradientAlphaKey{1.0f, 0.0f}});
    }
}

void MechanicButton::Update()
{
    if (!isActivated) {
        return;
    }
    if (eng::LineRenderer* line = wire.Get()) {
        if (eng::Material* m = line->material()) {
            // Scaling by the frame time keeps the scroll speed independent of frame rate.
            m->SetMainTextureOffset(m->mainTextureOffset() +
                                    glm::vec2(-kWireScrollSpeed * eng::Time::deltaTime, 0.0f));
        }
    }
}

}  // namespace Game::Mechanisms
