/*
 * Pushes a ball in a random direction when it collides, but only once it has fallen more than
 * kDropBeforeNextPush below the height of its last push, so a resting ball is not pushed on each
 * contact.
 */
#include "game/mechanisms/BallShuffler.h"

#include "eng/core/Random.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/SceneObject.h"

namespace Game::Mechanisms {

void BallShuffler::Awake()
{
    rigidbodyComponent = gameObject().GetComponent<eng::Rigidbody2D>();
}

void BallShuffler::OnCollisionEnter2D(const eng::Collision2D&)
{
    eng::Rigidbody2D* body = rigidbodyComponent.Get();
    if (body == nullptr) {
        return;
    }
    const float y = body->position().y;
    if (y < lastShuffledY - kDropBeforeNextPush) {
        body->AddForce(MaxForce * eng::Random::insideUnitCircle());
        lastShuffledY = y;
    }
}

}  // namespace Game::Mechanisms
