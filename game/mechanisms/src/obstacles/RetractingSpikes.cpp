/*
 * Each press flips Shown and stretches or shrinks the spike row along x to match, then tells the
 * listeners. OnPointerDown reports the input and calls Activate, which can also be called directly
 * without that report. Init puts the obstacle in a passive look, with touch off and colours
 * greyed.
 */
#include "game/mechanisms/obstacles/RetractingSpikes.h"

#include "game/core/GameplayEvents.h"

#include "eng/render/Material.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"

#include <cmath>
#include <cstring>

namespace Game::Mechanisms {

void RetractingSpikes::Describe(eng::TypeBuilder<RetractingSpikes>& t)
{
    t.Ref("touchCollider", &RetractingSpikes::touchCollider);
    t.Ref("activeMesh", &RetractingSpikes::activeMesh);
    t.Ref("spikes", &RetractingSpikes::spikes);
    t.Field("Shown", &RetractingSpikes::Shown, true);
}

void RetractingSpikes::OnPointerDown(const eng::PointerEventData&)
{
    Events::GameplayEvents::GameplayEvents::SendOnPlayerInput();
    Activate();
}

void RetractingSpikes::Activate()
{
    Shown = !Shown;
    if (eng::SceneObject* row = spikes.Get()) {
        eng::Transform* t = &row->transform();
        // A tween still running from the last toggle would write the same scale, so it is stopped
        // before the new one starts.
        eng::TweenManager::Main().KillByLink(row->Id());
        const float target = Shown ? 1.0f : 0.0f;
        // Time equals the distance left, giving a steady one unit per second: a row caught at 0.3
        // while hiding needs 0.7 seconds to open again.
        const float seconds = std::abs(t->localScale().x - target);
        m_scaleTween = eng::TweenManager::Main()
                           .To([t] { return t->localScale().x; },
                               [t](float x) {
                                   glm::vec3 s = t->localScale();
                                   s.x = x;
                                   t->SetLocalScale(s);
                               },
                               target, seconds)
                           .SetEase(eng::Ease::Linear)
                           .SetLink(row->Id());
    }
    for (const auto& listener : stateSwitchListener) {
        if (listener) {
            listener();
        }
    }
}

void RetractingSpikes::Init()
{
    if (eng::Collider3D* touch = touchCollider.Get()) {
        touch->SetEnabled(false);
    }
    if (eng::SceneObject* row = spikes.Get()) {
        for (eng::Component* c : row->GetComponentsInChildren<eng::Component>(true)) {
            // Matched by type name, so renaming that component would leave the animation running
            // over the grey set below.
            if (std::strcmp(c->TypeName(), "AnimatedMaterial") == 0) {
                row->world().Destroy(c);
            }
        }
    }
    if (eng::MeshRenderer* mesh = activeMesh.Get()) {
        for (const auto& material : mesh->materials()) {
            if (material) {
                const eng::Color c = material->GetColor("_LightColor");
                // The mean of the channels keeps rough brightness: (0.9, 0.6, 0.3) becomes 0.6 in
                // all three, with alpha unchanged.
                const float g = (c.r + c.g + c.b) / 3.0f;
                material->SetColor("_LightColor", eng::Color(g, g, g, c.a));
            }
        }
    }
}

}  // namespace Game::Mechanisms
