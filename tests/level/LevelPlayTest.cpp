// What a played level does around its outcome, on the whole game: the
// recorded winning input of a level is played and the level is watched frame
// by frame.
#include "LevelReplay.h"
#include "TempDir.h"

#include "game/level/MapModule.h"
#include "game/mechanisms/liquids/Liquids.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A standpipe pours until the pot is full and then stops, while the level
// keeps running through its finish.
TEST(LevelPlayTest, AStandpipeStopsPouringOnceThePotIsFull)
{
    std::string error;
    const auto replay = pbtest::Replay::Load(PINBLOOM_REPLAYS_DIR "/Level_50.json", error);
    ASSERT_TRUE(replay.has_value()) << error;
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    std::int64_t pouredAtFull = -1;
    std::int64_t pouredAtEnd = -1;
    int standpipes = 0;
    options.onFrame = [&](int) {
        Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        eng::SceneObject* root = map != nullptr ? map->LevelRoot() : nullptr;
        if (root == nullptr) {
            return;
        }
        std::int64_t poured = 0;
        standpipes = 0;
        for (const auto* standpipe : root->GetComponentsInChildren<Game::Mechanisms::StandpipeObject>(true)) {
            poured += standpipe->Poured();
            ++standpipes;
        }
        const auto& completion = map->LevelCompleteController();
        if (pouredAtFull < 0 && completion.CompleteCounter() >= completion.GetBallsCountToFinish()) {
            pouredAtFull = poured;
        }
        pouredAtEnd = poured;
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    ASSERT_EQ(result.outcome, "complete");
    ASSERT_GT(standpipes, 0);
    ASSERT_GE(pouredAtFull, 0);
    EXPECT_GT(pouredAtFull, 0);
    // A frame's pour may land after the last counted ball of that frame.
    EXPECT_LE(pouredAtEnd - pouredAtFull, 1);
}

}  // namespace
