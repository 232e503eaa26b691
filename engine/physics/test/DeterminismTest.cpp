#include "PhysicsScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct RunResult {
    std::uint64_t hash = 0;
    std::size_t events = 0;
    float lowestBall = 0.0f;
};

// 100 balls dropped through a field of pins onto a floor between walls, for
// 600 ticks of two steps each, in the scene's world.
RunResult RunPinField(pbtest::PhysicsScene& s)
{
    s.Box("floor", {0, -1}, {24, 1});
    s.Box("left", {-12, 10}, {1, 24});
    s.Box("right", {12, 10}, {1, 24});
    auto& floor = *s.world.Find("floor");
    s.Record(floor);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 10; ++col) {
            const float x = -9.0f + 2.0f * static_cast<float>(col) + (row % 2 == 0 ? 0.0f : 1.0f);
            auto& pin = s.world.CreateObject("pin");
            pin.transform().SetPosition({x, 2.0f + 1.5f * static_cast<float>(row), 0});
            pin.AddComponent<eng::CircleCollider2D>().SetRadius(0.15f);
        }
    }
    for (int i = 0; i < 100; ++i) {
        const float x = -8.0f + 0.16f * static_cast<float>(i) + 0.013f * static_cast<float>(i % 7);
        auto& ball = s.Ball("ball", {x, 16.0f + 0.6f * static_cast<float>(i % 10)}, 0.25f);
        ball.GetComponent<eng::CircleCollider2D>()->SetMaterial({0.3f, 0.4f});
    }
    for (int tick = 0; tick < 600; ++tick) {
        s.Step(2, 0.02f);
    }
    RunResult r;
    r.hash = s.physics.StateHash();
    r.events = s.events.size();
    r.lowestBall = 100.0f;
    for (auto* rb : s.world.FindObjectsOfType<eng::Rigidbody2D>()) {
        r.lowestBall = std::min(r.lowestBall, rb->position().y);
    }
    return r;
}

RunResult RunPinField()
{
    pbtest::PhysicsScene s;
    return RunPinField(s);
}

TEST(Determinism, PinFieldGivesTheSameStateOnEveryRun)
{
    const RunResult first = RunPinField();
    const RunResult second = RunPinField();
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_EQ(first.events, second.events);
    EXPECT_GT(first.events, 100u);       // the balls reached the floor
    EXPECT_GT(first.lowestBall, -0.5f);  // and none fell through it
}

// A scene played after another was cleared away and the simulation started
// afresh plays as in a new world: what the first left behind (here a heap of
// balls, gone in a different order than they came) does not reorder the
// second one's contacts. While anything is left, the fresh start is refused.
TEST(Determinism, PinFieldAfterAClearedSceneAndAFreshStartMatchesTheFirstRun)
{
    const RunResult fresh = RunPinField();
    pbtest::PhysicsScene s;
    s.Box("floor", {0, -1}, {24, 1});
    for (int i = 0; i < 150; ++i) {
        s.Ball("heap", {-10.0f + 0.13f * static_cast<float>(i), 2.0f + 0.7f * static_cast<float>(i % 9)},
               0.3f);
    }
    s.Step(40, 0.02f);
    for (eng::Rigidbody2D* rb : s.world.FindObjectsOfType<eng::Rigidbody2D>()) {
        if (rb->position().x > 0.0f) {
            s.world.DestroyImmediate(&rb->gameObject());
        }
    }
    s.Step(1, 0.02f);
    const int left = s.physics.bodyCount();
    ASSERT_GT(left, 0);
    EXPECT_FALSE(s.physics.StartAfresh());
    EXPECT_EQ(s.physics.bodyCount(), left);
    s.world.Clear();
    s.Step(1, 0.02f);
    EXPECT_TRUE(s.physics.StartAfresh());
    const RunResult again = RunPinField(s);
    EXPECT_EQ(again.hash, fresh.hash);
    EXPECT_EQ(again.events, fresh.events);
}

// The state after the run is stored in the repository, so a change of
// compiler, flags, Box2D or our own stepping that moves a single bit fails
// here and not in a player's replay. PINBLOOM_UPDATE_PHYSICS_HASH=1 rewrites
// the file after an intended change.
TEST(Determinism, PinFieldMatchesTheStoredStateHash)
{
    const RunResult run = RunPinField();
    const std::string actual = std::to_string(run.hash) + " " + std::to_string(run.events) + "\n";
    const char* update = std::getenv("PINBLOOM_UPDATE_PHYSICS_HASH");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(PINBLOOM_PHYSICS_HASH_FILE) << actual;
    }
    std::ifstream in(PINBLOOM_PHYSICS_HASH_FILE);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, actual)
        << "state hash and event count of the pin field changed; if that is intended, run "
           "with PINBLOOM_UPDATE_PHYSICS_HASH=1 and commit "
        << PINBLOOM_PHYSICS_HASH_FILE;
}

}  // namespace
