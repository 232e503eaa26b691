/*
 * Splits a big ball into the smaller balls nested under it. Awake collects them,
 * OnCollisionEnter2D decides when the ball breaks, and Split hands each one the big ball's look,
 * velocity, layer and state before retiring the big ball. SetSubBallProperties carries mesh and
 * material properties to the inner balls while they are still nested.
 */
#include "game/mechanisms/BigBall.h"

#include "game/core/SoundModule.h"
#include "game/mechanisms/BallEffectController.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/LayersController.h"

#include "eng/physics/Collision2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/SceneObject.h"

#include <glm/geometric.hpp>

namespace Game::Mechanisms {

void BigBall::Describe(eng::TypeBuilder<BigBall>& t)
{
    t.Field("BreakForce", &BigBall::BreakForce, 8.0f);
    t.Ref("TargetCutter", &BigBall::TargetCutter);
}

void BigBall::Awake()
{
    _ball = gameObject().GetComponent<BallObject>();
    _content.clear();
    // The result can include this object's own BallObject, which is why the loops over _content
    // skip own.
    for (BallObject* b : gameObject().GetComponentsInChildren<BallObject>(true)) {
        _content.emplace_back(b);
    }
}

void BigBall::OnCollisionEnter2D(const eng::Collision2D& collision)
{
    BallObject* own = _ball.Get();
    if (own == nullptr || !own->ballIsActive) {
        return;
    }
    // An object on the cutter layer splits the ball at any speed; the tests below are for hits by
    // other balls.
    if (collision.otherObject().layer() == LayersController::BigBallCutterLayer) {
        Split();
        return;
    }
    eng::SceneObject* cutter = TargetCutter.Get();
    if (cutter == nullptr) {
        return;
    }
    const float distance = glm::distance(transform().position(), cutter->transform().position());
    // Near TargetCutter a hit counts only if it comes from another ball and is faster than
    // BreakForce. With the default of 8, a hit at 8 does nothing and one at 8.1 splits.
    if (distance < kCutterDistance && collision.otherBodyObject().GetComponent<BallObject>() != nullptr &&
        glm::length(collision.relativeVelocity) > BreakForce) {
        Split();
    }
}

void BigBall::Split()
{
    BallObject* own = _ball.Get();
    if (own == nullptr) {
        return;
    }
    auto* renderer = gameObject().GetComponent<eng::MeshRenderer>();
    auto* body = gameObject().GetComponent<eng::Rigidbody2D>();
    const glm::vec2 velocity = body != nullptr ? body->velocity() : glm::vec2(0.0f);
    eng::Transform* parent = transform().parent();
    for (const auto& h : _content) {
        BallObject* inner = h.Get();
        if (inner == nullptr || inner == own) {
            continue;
        }
        eng::SceneObject& o = inner->gameObject();
        if (renderer != nullptr) {
            if (auto* innerRenderer = o.GetComponent<eng::MeshRenderer>()) {
                innerRenderer->SetSharedMaterials(renderer->sharedMaterials());
                innerRenderer->SetMesh(renderer->mesh());
            }
        }
        o.SetActive(true);
        // Changing the parent can rewrite the local scale, so it is saved and put back: an inner
        // ball at 0.5 is still at 0.5 under the new parent.
        const glm::vec3 localScale = o.transform().localScale();
        o.transform().SetParent(parent, true);
        o.transform().SetLocalScale(localScale);
        if (auto* innerBody = o.GetComponent<eng::Rigidbody2D>()) {
            innerBody->SetVelocity(velocity);
        }
        // The inner balls carry on in the big ball's state, so those from an active ball are in
        // play at once and get their effect started.
        inner->alreadyActivated = own->alreadyActivated;
        inner->ballIsActive = own->ballIsActive;
        o.SetLayer(gameObject().layer());
        if (inner->ballIsActive) {
            if (BallEffectController* effect = inner->EffectController()) {
                effect->Init();
            }
        }
    }
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayCutterSound();
    }
    // This comes last because the loop above still reads own's flags and this object's layer, mesh
    // and materials.
    own->DeactivateBall();
}

void BigBall::SetSubBallProperties(const eng::MaterialPropertyBlock& properties)
{
    auto* renderer = gameObject().GetComponent<eng::MeshRenderer>();
    BallObject* own = _ball.Get();
    for (const auto& h : _content) {
        BallObject* inner = h.Get();
        if (inner == nullptr || inner == own) {
            continue;
        }
        // The mesh is copied only if this object has a renderer, but the property block is applied
        // either way.
        if (auto* innerRenderer = inner->gameObject().GetComponent<eng::MeshRenderer>()) {
            if (renderer != nullptr) {
                innerRenderer->SetMesh(renderer->mesh());
            }
            innerRenderer->SetPropertyBlock(properties);
        }
    }
}

}  // namespace Game::Mechanisms
