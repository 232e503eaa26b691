#include "game/mechanisms/BallModelController.h"

#include "game/mechanisms/BallObject.h"

#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"

namespace Game::Mechanisms {

BallModelController::BallModelController(Game::Views::BallViewDatabase database) : m_database(std::move(database)) {}

bool BallModelController::SetupModel(BallObject& ball)
{
    if (!bonusLevel && ball.transform().localScale().x < 0.5f) {
        return false;
    }
    const std::int32_t wanted = bonusLevel ? kBonusCoin : activeBall;
    for (const auto& view : m_database.balls) {
        if (view.ballType == wanted) {
            if (applyModel) {
                applyModel(ball, view.ballTemplate);
            }
            return true;
        }
    }
    eng::LogWarning("Balls", eng::Str("Can't find ball type: ", wanted));
    return false;
}

}  // namespace Game::Mechanisms
