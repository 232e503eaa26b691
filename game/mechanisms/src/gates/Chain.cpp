/*
 * Runs a chain of planks that breaks once enough balls have entered its trigger. The bodies are
 * frozen in Awake, their joints collected in Start, and simulation is switched on by the first
 * Update after that. Each active ball entering lowers the label, and the one that reaches the
 * limit makes Break release the joints, shrink the label and schedule the planks' destruction.
 */
#include "game/mechanisms/gates/Chain.h"

#include "game/core/SoundModule.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/bombs/Bombs.h"
#include "game/mechanisms/gates/MathGates.h"

#include "eng/audio/AudioSource.h"
#include "eng/physics/Collider2D.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Joint2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/routine/WaitSeconds.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/tween/Ease.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/TextRenderer.h"

#include <cmath>
#include <string>

namespace Game::Mechanisms {

void Chain::Describe(eng::TypeBuilder<Chain>& t)
{
    t.Field("ballsLimit", &Chain::ballsLimit, 15.0f).Min(0.0);
    t.Ref("amountLabel", &Chain::amountLabel);
    t.Ref("breakSound", &Chain::breakSound);
}

void Chain::Awake()
{
    // Keeps the bodies still until Start has taken the joints; Update turns simulation on again.
    for (eng::Rigidbody2D* body : gameObject().GetComponentsInChildren<eng::Rigidbody2D>()) {
        body->SetSimulated(false);
    }
}

void Chain::Start()
{
    _joints.clear();
    for (eng::Joint2D* joint : gameObject().GetComponentsInChildren<eng::Joint2D>()) {
        _joints.emplace_back(joint);
    }
    m_jointsTaken = true;
    RefreshLabel();
}

void Chain::Update()
{
    if (!m_jointsTaken || _activated) {
        return;
    }
    const eng::Collider2D* previous = nullptr;
    for (eng::Rigidbody2D* body : gameObject().GetComponentsInChildren<eng::Rigidbody2D>()) {
        body->SetSimulated(true);
        const eng::Collider2D* collider = body->gameObject().GetComponent<eng::Collider2D>();
        if (previous != nullptr && collider != nullptr) {
            // Neighbours in the chain may overlap at their joints, so their collisions are ignored
            // pairwise. A body without a collider is passed over: if B has none, C is paired with
            // A.
            eng::Physics2D::Main().IgnoreCollision(*collider, *previous);
        }
        if (collider != nullptr) {
            previous = collider;
        }
    }
    _activated = true;
}

void Chain::RefreshLabel()
{
    if (eng::TextRenderer* text = amountLabel.Get()) {
        const int left = static_cast<int>(std::trunc(ballsLimit)) - _ballsInside;
        // Never shows less than 1. With a limit of 15.5, the label would reach 0 after 15 balls
        // although the chain holds until the 16th.
        text->text = std::to_string(left < 2 ? 1 : left);
    }
}

void Chain::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    if (_destroyed || MathObjectsUtil::TryGetActiveBall(collision.otherObject()) == nullptr) {
        return;
    }
    // Counts entries, not distinct balls: one that leaves and comes back is counted again.
    ++_ballsInside;
    RefreshLabel();
    if (ballsLimit > static_cast<float>(_ballsInside)) {
        return;
    }
    // Set before breaking, so later balls neither change the label nor break the chain twice.
    _destroyed = true;
    for (const auto& handle : _joints) {
        const eng::Joint2D* joint = handle.Get();
        if (joint != nullptr && joint->connectedBody() != nullptr &&
            joint->gameObject().GetComponent<eng::Rigidbody2D>() != nullptr) {
            Break();
            return;
        }
    }
}

// Disables the joints instead of destroying them, and adds drag to damp the loosened planks'
// movement.
void Chain::Break()
{
    for (const auto& handle : _joints) {
        eng::Joint2D* joint = handle.Get();
        if (joint == nullptr || joint->connectedBody() == nullptr) {
            continue;
        }
        joint->SetEnabled(false);
        if (eng::Rigidbody2D* own = joint->gameObject().GetComponent<eng::Rigidbody2D>()) {
            own->SetLinearDrag(1.0f);
        }
    }
    for (eng::Transform* child : transform().children()) {
        // These components have to exist before the delayed DestroyNicely runs, because it finds
        // the planks through them.
        child->gameObject().AddComponent<PlankDestroyer>();
    }
    _joints.clear();
    StartRoutine(Co_DestroyNicelyLater());
    if (eng::TextRenderer* text = amountLabel.Get()) {
        if (eng::Transform* parent = text->transform().parent()) {
            eng::TweenManager& tweens = eng::TweenManager::Main();
            // The lambdas hold a raw pointer to the parent, so the tween is linked to that object.
            // At 0.5 seconds it ends before the planks go at 0.6.
            tweens
                .To([parent] { return parent->localScale(); },
                    [parent](const glm::vec3& v) { parent->SetLocalScale(v); }, glm::vec3(0.0f), 0.5f)
                .SetEase(eng::Ease::InQuad)
                .SetLink(parent->gameObject().Id());
        }
    }
    if (eng::AudioSource* s = breakSound.Get(); s != nullptr && Game::Sound::SoundModule::IsOn()) {
        s->Play();
    }
}

eng::Routine Chain::Co_DestroyNicelyLater()
{
    co_await eng::WaitSeconds(0.6f);
    DestroyNicely();
}

void Chain::DestroyNicely()
{
    for (PlankDestroyer* plank : gameObject().GetComponentsInChildren<PlankDestroyer>()) {
        plank->DestroyNicely();
    }
}

}  // namespace Game::Mechanisms
