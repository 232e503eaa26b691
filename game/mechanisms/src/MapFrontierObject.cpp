#include "game/mechanisms/MapFrontierObject.h"

#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/LevelBorders.h"

#include "eng/physics/Collision2D.h"
#include "eng/scene/SceneObject.h"

namespace Game::Mechanisms {

void MapFrontierObject::Start()
{
    isOn = LevelBorders::IsOn();
}

void MapFrontierObject::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    if (onSide && !isOn) {
        return;
    }
    eng::SceneObject& other = collision.otherObject();
    const int layer = other.layer();
    if (layer == LayersController::ActiveBallLayer) {
        if (BallObject* ball = other.GetComponent<BallObject>()) {
            // The ball's own death path: announced, its effect slot freed and
            // the ball pooled, so losses at the edge do not use up the
            // level's effect slots.
            ball->DeactivateBall();
        }
        return;
    }
    if (layer == LayersController::WaterLayer || layer == LayersController::LavaLayer) {
        other.SetActive(false);
    }
}

}  // namespace Game::Mechanisms
