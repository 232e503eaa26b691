/*
 * Loads a level with a gated wheel, drives it by scripted taps or direct calls, and follows its
 * state machine from frame to frame. A tap takes the wheel from Rotate to Stopping; it then passes
 * through Stopped, while a gate opens and closes, to Started, from which a later tap can stop it
 * again. A separate count of player-input events shows whether a tap was taken as input even when
 * the state didn't change.
 */
#include "MechanismFixture.h"
#include "PointerRig.h"

#include "game/core/GameplayEvents.h"
#include "game/mechanisms/roulette/RouletteObject.h"

#include <cmath>

namespace {

using namespace Game::Mechanisms;
using Roulette = RouletteObject;

class RouletteTest : public pbtest::PointerRig {
protected:
    RouletteTest()
    {
        // The callback captures this, so the destructor has to unsubscribe it before the fixture
        // goes.
        m_input = Events::GameplayEvents::GameplayEvents::OnPlayerInput().Subscribe([this] { ++inputs; });
    }
    ~RouletteTest() override { Events::GameplayEvents::GameplayEvents::OnPlayerInput().Unsubscribe(m_input); }

    Roulette* LoadWheel()
    {
        level = pbtest::LoadFixtureLevel(world(), "roulette_level.json", prefab);
        return level != nullptr ? pbtest::FindNamed(*level, "Wheel")->GetComponent<Roulette>() : nullptr;
    }
    // Signed angle in degrees between the arrow's up axis and straight down: up = (0, -1) gives 0
    // and up = (1, 0) gives 90.
    float ArrowFromDown(const char* name)
    {
        const glm::vec3 up = pbtest::FindNamed(*level, name)->transform().up();
        return glm::degrees(std::atan2(up.x, -up.y));
    }
    // The frame limit bounds the wait, so a wheel that never reaches the state fails the test
    // instead of hanging it.
    bool RunUntilState(Roulette& r, Roulette::States s, int frames)
    {
        return RunUntil([&] { return r.state == s; }, frames);
    }

    pbtest::KeptLevel prefab;
    eng::SceneObject* level = nullptr;
    int inputs = 0;

private:
    std::uint64_t m_input = 0;
};

TEST_F(RouletteTest, TheWheelWaitsForTheOverlayThenSpinsClockwise)
{
    // Set before the level loads, so the wheel finds the overlay up from its first frame.
    overlay.active = true;
    Roulette* r = LoadWheel();
    ASSERT_NE(r, nullptr);
    Frames(5);
    EXPECT_FALSE(r->isRotate);
    EXPECT_EQ(r->wheel->bodyType(), eng::BodyType2D::Kinematic);
    script.TapWorld(camera, {0.0f, 0.0f, 0.0f});
    RunScript();
    EXPECT_EQ(inputs, 0);  // taps are refused while the overlay is up
    overlay.active = false;
    Frames(2);
    EXPECT_TRUE(r->isRotate);
    EXPECT_EQ(r->wheel->bodyType(), eng::BodyType2D::Dynamic);
    EXPECT_NEAR(r->wheel->angularVelocity(), -90.0f, 1e-3f);
    EXPECT_EQ(r->ChooseGate(), 1);  // 120 degrees before the bottom; gate 0 has just passed it
}

// The fixture level played by a scripted tap: the wheel homes gate 1 to the
// bottom, opens it, rests, closes it and spins up again over a second.
TEST_F(RouletteTest, FixtureLevelATapStopsOpensClosesAndSpinsUp)
{
    Roulette* r = LoadWheel();
    ASSERT_NE(r, nullptr);
    Frames(2);
    script.TapWorld(camera, {0.0f, 0.0f, 0.0f});
    RunScript(0);
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(r->state, Roulette::States::Stopping);
    ASSERT_TRUE(RunUntilState(*r, Roulette::States::Stopped, 200));
    EXPECT_NEAR(ArrowFromDown("Arrow1"), 0.0f, 0.2f);
    EXPECT_EQ(r->wheel->bodyType(), eng::BodyType2D::Kinematic);
    // A tap while at rest is an input and nothing more.
    r->Tap();
    EXPECT_EQ(inputs, 2);
    EXPECT_EQ(r->state, Roulette::States::Stopped);
    ASSERT_TRUE(RunUntil([&] { return r->gates()[1].state == Roulette::Gates::States::Opened; }, 40));
    // Euler angles are read here in the 0 to 360 range, so a leaf turned by -20 reads 340; its
    // partner turns the other way.
    EXPECT_NEAR(pbtest::FindNamed(*level, "L1")->transform().localEulerAngles().y, 340.0f, 0.01f);  // -20
    EXPECT_NEAR(pbtest::FindNamed(*level, "R1")->transform().localEulerAngles().y, 20.0f, 0.01f);
    EXPECT_EQ(r->gates()[0].state, Roulette::Gates::States::Closed);
    ASSERT_TRUE(RunUntilState(*r, Roulette::States::Started, 80));
    EXPECT_EQ(r->gates()[1].state, Roulette::Gates::States::Closed);
    // Early in the spin-up a tap does nothing; half-way it stops the wheel again.
    Frames(2);
    EXPECT_LT(std::fabs(r->wheel->angularVelocity()), 9.0f);
    r->Tap();
    EXPECT_EQ(r->state, Roulette::States::Started);
    Frames(25);
    // 2 + 25 frames of 0.02 s make 0.54 s of a one-second ramp: -90 * 0.54 = -48.6 degrees per
    // second, just past half speed.
    EXPECT_NEAR(r->wheel->angularVelocity(), -90.0f * 27.0f * 0.02f, 2.0f);
    r->Tap();
    EXPECT_EQ(r->state, Roulette::States::Stopping);
}

TEST_F(RouletteTest, ADynamicWheelOpensWhileHomingAndAWheelWithoutGatesIgnoresTaps)
{
    Roulette* r = LoadWheel();
    ASSERT_NE(r, nullptr);
    r->isDynamic = true;
    Frames(2);
    r->Tap();
    // Checked with no frame run after the tap: in dynamic mode the gate starts opening at once,
    // not on arrival.
    EXPECT_EQ(r->gates()[1].state, Roulette::Gates::States::Opening);
    ASSERT_TRUE(RunUntilState(*r, Roulette::States::Started, 300));
    EXPECT_EQ(r->gates()[1].state, Roulette::Gates::States::Closing);  // spinning up while it closes
    EXPECT_EQ(r->wheel->bodyType(), eng::BodyType2D::Dynamic);

    // A wheel built by hand with no gates has nothing to home to, so the tap must leave it in
    // Rotate.
    eng::SceneObject& bare = world().CreateObject("Bare");
    auto& body = bare.AddComponent<eng::Rigidbody2D>();
    auto& empty = bare.AddComponent<Roulette>();
    empty.wheel = eng::Handle<eng::Rigidbody2D>(&body);
    Frames(2);
    empty.Tap();
    Frames(2);
    EXPECT_EQ(empty.state, Roulette::States::Rotate);
}

}  // namespace
