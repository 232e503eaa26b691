#pragma once

#include "eng/core/Object.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <limits>

namespace eng {
class Rigidbody2D;
}

namespace Game::Mechanisms {

// Pushes its body in a random direction on a contact, once per drop of more
// than kDropBeforeNextPush world units below the last push: a force of
// MaxForce (newtons) times a random point of the unit disc, for one step.
class BallShuffler : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(BallShuffler)
    static void Describe(eng::TypeBuilder<BallShuffler>& t)
    {
        t.Field("MaxForce", &BallShuffler::MaxForce, 1.0f);
    }

    static constexpr float kDropBeforeNextPush = 0.3f;
    float MaxForce = 1.0f;

    void Awake() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

private:
    eng::Handle<eng::Rigidbody2D> rigidbodyComponent;
    float lastShuffledY = std::numeric_limits<float>::infinity();
};

}  // namespace Game::Mechanisms
