/*
 * Gives balls of the Normal kind a random scale, either for the whole MapTools list or for one
 * ball, and leaves other kinds at their own size. One random number fills all three axes, so a
 * ball stays round.
 */
#include "game/mechanisms/BallScaleController.h"

#include "game/level/MapTools.h"
#include "game/mechanisms/BallObject.h"

#include "eng/core/Random.h"
#include "eng/scene/SceneObject.h"

namespace Game::Mechanisms {

void BallScaleController::SetupScale()
{
    for (const auto& h : Game::Map::MapTools::GetBalls()) {
        if (BallObject* b = h.Get(); b != nullptr && b->ballKind == BallObject::BallKind::Normal) {
            b->transform().SetLocalScale(glm::vec3(eng::Random::Range(0.4f, 0.6f)));
        }
    }
}

void BallScaleController::SetupScale(BallObject& ball)
{
    if (ball.ballKind == BallObject::BallKind::Normal) {
        ball.transform().SetLocalScale(glm::vec3(eng::Random::Range(0.35f, 0.6f)));
    }
}

}  // namespace Game::Mechanisms
