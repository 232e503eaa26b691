/*
 * Gives a ball the look of the player's chosen ball, or the coin look on a bonus level. SetupModel
 * picks the wanted type, finds it in the database and passes the entry's template to applyModel
 * or, without that hook, copies mesh and materials itself. The chosen type is cached in
 * activeBall, so UpdateBallModels has to run after the choice changes.
 */
#include "game/mechanisms/BallModelController.h"

#include "game/core/FeatureRecords.h"
#include "game/mechanisms/BallObject.h"

#include "eng/core/Log.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"

namespace Game::Mechanisms {

BallModelController::BallModelController(Game::Views::BallViewDatabase database)
    : activeBall(Game::Data::FeatureRecords::BallsData().ActiveBall()), m_database(std::move(database))
{
}

void BallModelController::UpdateBallModels()
{
    activeBall = Game::Data::FeatureRecords::BallsData().ActiveBall();
}

void BallModelController::CopyModel(eng::SceneObject& target, const eng::SceneObject& model)
{
    auto* renderer = target.GetComponent<eng::MeshRenderer>();
    const auto* source = model.GetComponent<eng::MeshRenderer>();
    // Without a renderer on both sides the target keeps its present look.
    if (renderer == nullptr || source == nullptr) {
        return;
    }
    renderer->SetMesh(source->mesh());
    renderer->SetSharedMaterials(source->sharedMaterials());
}

bool BallModelController::SetupModel(BallObject& ball)
{
    // On normal levels small balls keep their own model: a scale of 0.49 is refused, 0.5 passes.
    if (!bonusLevel && ball.transform().localScale().x < 0.5f) {
        return false;
    }
    const std::int32_t wanted = bonusLevel ? kBonusCoin : activeBall;
    for (const auto& view : m_database.balls) {
        if (view.ballType == wanted) {
            if (applyModel) {
                applyModel(ball, view.ballTemplate);
            } else if (const eng::SceneObject* model =
                           findTemplate ? findTemplate(view.ballTemplate) : nullptr) {
                CopyModel(ball.gameObject(), *model);
                // A single child gets the same look as its ball; with none or several, the
                // children are left alone.
                if (ball.transform().childCount() == 1) {
                    if (eng::Transform* child = ball.transform().GetChild(0)) {
                        CopyModel(child->gameObject(), *model);
                    }
                }
            }
            // True means the type is in the database. It is also returned when findTemplate is
            // unset or finds no model.
            return true;
        }
    }
    eng::LogError("Balls", eng::Str("Can't find ball type: ", wanted));
    return false;
}

}  // namespace Game::Mechanisms
