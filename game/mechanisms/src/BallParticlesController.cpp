#include "game/mechanisms/BallParticlesController.h"

#include "game/mechanisms/BallObject.h"

#include "eng/core/Random.h"
#include "eng/scene/SceneObject.h"

namespace Game::Mechanisms {

bool BallParticlesController::CreateActivationParticles(BallObject& ball)
{
    if (eng::Random::value() >= kActivationChance) {
        return false;
    }
    ++activationBursts;
    if (spawn) {
        spawn(ball.gameObject(), false);
    }
    return true;
}

void BallParticlesController::CreateDeactivationParticles(eng::SceneObject& ball)
{
    ++deathBursts;
    if (spawn) {
        spawn(ball, true);
    }
}

}  // namespace Game::Mechanisms
