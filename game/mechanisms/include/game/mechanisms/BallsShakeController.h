#pragma once

#include "game/core/NonMonoController.h"

#include "eng/core/Object.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Game::Mechanisms {

class BallObject;

// Anti-stuck: every `cooldown` seconds of game time, pulses the circle
// radius of one ball in play (x1.1 and back, 0.05 s each way): the first
// sleeping one, otherwise the first "stuck" one, skipping balls shaking now
// and the last `limit` balls shaken. The stuck test takes the velocity
// components signed (x < 0.1 and y < 0.1), so a ball falling or moving left
// counts as stuck; the effect is a harmless pulse and the levels are tuned
// to it. When no ball qualifies the memory of shaken balls is emptied.
// MapModule calls ControllerUpdate every frame.
class BallsShakeController : public BaseControllers::NonMonoController {
public:
    BallsShakeController();

    void ControllerInit() override;
    void ControllerUpdate() override;

    std::int32_t limit = 10;
    float cooldown = 2.0f;

    const std::vector<eng::Handle<BallObject>>& ShakedBalls() const { return shakedBalls; }
    bool IsShaking(const BallObject& ball) const;

private:
    void SleepingBallCheck();
    void StuckedBallCheck();
    bool Eligible(BallObject* ball) const;
    void ShakeBall(BallObject& ball);
    void ShakeComplete(eng::HandleId id);

    std::unordered_map<eng::HandleId, eng::Handle<BallObject>, eng::HandleIdHash> shakingBalls;
    std::vector<eng::Handle<BallObject>> shakedBalls;
    float timer = 0.0f;
    // Shakes complete through tween callbacks that may outlive this
    // controller (the level ends); they check this token first.
    std::shared_ptr<BallsShakeController*> m_alive;
};

}  // namespace Game::Mechanisms
