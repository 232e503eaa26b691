#pragma once

#include "game/core/BallViewDatabase.h"

#include <cstdint>
#include <functional>
#include <string>

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {

class BallObject;

// The skin model of active balls: the player's selected skin, or the coin
// (kBonusCoin) in bonus levels. A ball gets it only when its scale is at
// least 0.5 or the level is a bonus level. A skin missing from the database
// logs "Can't find ball type: <n>" and leaves the ball's model alone.
class BallModelController {
public:
    static constexpr std::int32_t kBonusCoin = 1000;

    // Takes the skin the player selected from the ball records.
    explicit BallModelController(Game::Views::BallViewDatabase database);

    // The skin the player selected (from the shop's ball records).
    std::int32_t activeBall = 0;
    bool bonusLevel = false;
    // Copies a skin's model onto a ball (the template key of the skin); not
    // set: only the chosen skin is remembered.
    std::function<void(BallObject&, const std::string& modelTemplate)> applyModel;

    // Finds a skin's model template by its key (the level flow's prefabs);
    // when set, and applyModel is not, the template's mesh and materials are
    // copied onto the ball, and onto its only child when it has exactly one.
    std::function<const eng::SceneObject*(const std::string& modelTemplate)> findTemplate;
    // The ball's renderer takes the model's mesh and shared materials; a ball
    // or model without a renderer is left as it is.
    static void CopyModel(eng::SceneObject& target, const eng::SceneObject& model);

    // Re-reads the selected skin from the ball records (after the shop changed it).
    void UpdateBallModels();
    void UpdateBallModels(std::int32_t selected) { activeBall = selected; }
    // False when the ball keeps its model (too small, or no such skin).
    bool SetupModel(BallObject& ball);

private:
    Game::Views::BallViewDatabase m_database;
};

}  // namespace Game::Mechanisms
