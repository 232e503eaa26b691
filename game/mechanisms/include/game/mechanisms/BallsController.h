#pragma once

#include "eng/core/Signal.h"
#include "game/mechanisms/BallColorsController.h"
#include "game/mechanisms/BallModelController.h"
#include "game/mechanisms/BallParticlesController.h"
#include "game/mechanisms/BallScaleController.h"

#include <cstdint>
#include <functional>

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {

class BallObject;

// The level's owner of the ball look (colours, particles, sizes, skins) and
// the reaction to the ball events: a touched grey ball is activated and
// coloured, a dead ball bursts. One per level, made by the map module and
// destroyed with it (ControllerDestroy).
class BallsController {
public:
    explicit BallsController(Game::Views::BallViewDatabase ballDatabase);
    ~BallsController();
    BallsController(const BallsController&) = delete;
    BallsController& operator=(const BallsController&) = delete;

    BallColorsController& ballColorsController() { return m_colors; }
    BallParticlesController& ballParticlesController() { return m_particles; }
    BallScaleController& ballScaleController() { return m_scale; }
    BallModelController& ballModelController() { return m_model; }

    // The level camera starts following a ball made by CreateBall (filled by
    // the level flow; the camera must not list the ball in MapTools again).
    std::function<void(BallObject&)> followBall;

    // Removes the subscriptions and switches off every listed ball.
    void ControllerDestroy();
    // The level's look once it is built.
    void SetupBallColorAndScale(bool scaleBalls);
    // A freshly instantiated ball made an active ball of the level.
    void CreateBall(BallObject& ball);
    void ActivateBall(BallObject& ball);
    void DeactivateBall(eng::SceneObject& ball);
    void UpdateBallsModel();
    // Active balls take their colours from the level's picture.
    void ApplyBallsColorsFromPicture(Game::Map::PictureController::PictureMarker& pictureMarker);

private:
    BallColorsController m_colors;
    BallParticlesController m_particles;
    BallScaleController m_scale;
    BallModelController m_model;
    eng::Subscription m_greySubscription;
    eng::Subscription m_deathSubscription;
    eng::Subscription m_skinSubscription;
    bool m_destroyed = false;
};

}  // namespace Game::Mechanisms
