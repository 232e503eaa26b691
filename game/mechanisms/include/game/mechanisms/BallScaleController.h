#pragma once

namespace Game::Mechanisms {

class BallObject;

// Ball sizes: a uniform scale drawn per Normal ball (big balls keep theirs),
// 0.4..0.6 for the level's list, 0.35..0.6 for a single spawned ball.
class BallScaleController {
public:
    void SetupScale();
    void SetupScale(BallObject& ball);
};

}  // namespace Game::Mechanisms
