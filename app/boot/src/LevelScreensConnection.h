#pragma once

#include <memory>

namespace Core::Startup {
class GameAreas;
}
namespace Game::GameProcess {
class RewardedLayoutsQueue;
}

namespace Pinbloom {

// The gameplay scene's screens (game/menus) connected to the level flow
// (game/level), in one place: the menus link the level flow, so what needs
// both is filled here. Register puts the screens into the "Gameplay" scene
// builder; Install fills the menus' level hooks, the rewarded queue's tests,
// the hint manager's level name and the level flow's screens hooks; the
// destructor empties what Install filled. One per composition.
class LevelScreensConnection {
public:
    LevelScreensConnection();
    ~LevelScreensConnection();
    LevelScreensConnection(const LevelScreensConnection&) = delete;
    LevelScreensConnection& operator=(const LevelScreensConnection&) = delete;

    // After the level area's registration (it replaces the "Gameplay" builder).
    static void Register(Core::Startup::GameAreas& areas);
    void Install();

private:
    // One queue per built level; the old one is destroyed before a new one is made.
    std::unique_ptr<Game::GameProcess::RewardedLayoutsQueue> m_rewardedQueue;
};

}  // namespace Pinbloom
