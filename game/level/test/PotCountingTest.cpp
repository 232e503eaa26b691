// The pot's counting with real physics: balls fall into a pot whose trigger
// carries the level's listener, and the balls it hands on are counted as the
// map module counts them (each one taken out of play at once).
#include "game/core/LumenoConfig.h"
#include "game/level/LevelComponents.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallEffectController.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BallsController.h"
#include "game/mechanisms/LayersController.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/physics/BoxCollider2D.h"
#include "eng/physics/CircleCollider2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/render/MeshRenderer.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Game::Map::MapTools;
using Game::Mechanisms::BallObject;
using Layers = Game::Mechanisms::LayersController;

// Builds a walled pot around a trigger and records the name of whatever the listener hands on. The
// listener, the step hook and the subscription live as long as the fixture, and the destructor
// takes them down in a fixed order.
class PotCountingTest : public ::testing::Test {
protected:
    PotCountingTest()
    {
        eng::Log::SetStderrEnabled(false);
        // A fixed seed makes the random numbers the same on each run.
        eng::Random::InitState(7);
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        MapTools::ResetAll();
        Game::Mechanisms::BallEffectController::ResetSlots();
        Layers::InstallLayerNames(world());
        // Scenes that earlier tests cleared away would reorder the contacts.
        eng::Physics2D::Main().Simulate(0.0f);
        // A constructor cannot use the ASSERT macros, because they return from the function, so a
        // failed restart is reported with EXPECT.
        EXPECT_TRUE(eng::Physics2D::Main().StartAfresh());
        eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
        // Two 2D steps per physics tick, as the game's root module steps them.
        m_stepHook = engine.AddHook(eng::FramePhase::AfterFixedTick, [] {
            // A frame of 0.02 s therefore moves the 2D world on by 0.04 s, and Frames(200) gives
            // the balls 8 s of falling and settling.
            eng::Physics2D::Main().Simulate(eng::Time::fixedDeltaTime);
            eng::Physics2D::Main().Simulate(eng::Time::fixedDeltaTime);
        });
        // A pot 3 wide: floor, sides, and its trigger over the lower 0.8 units.
        Wall("Floor", {0.0f, -0.25f}, {4.0f, 0.5f});
        // Centre -1.75 and width 0.5 put the inner face at -1.5. The right wall mirrors it at 1.5,
        // and the floor's top is at 0.
        Wall("Left", {-1.75f, 3.0f}, {0.5f, 6.0f});
        Wall("Right", {1.75f, 3.0f}, {0.5f, 6.0f});
        eng::SceneObject& trigger = Wall("Trigger", {0.0f, 0.4f}, {3.0f, 0.8f});
        // Wall makes a solid box, so this must happen before the first step or the balls would
        // rest on it.
        trigger.GetComponent<eng::BoxCollider2D>()->SetTrigger(true);
        listener = &trigger.AddComponent<Game::Map::CompleteTriggerListener>();
        m_counting = listener->ballEntered.Connect([this](eng::SceneObject& object) {
            // The name is recorded before the object is checked for a ball, so anything the
            // listener lets through shows up in the list.
            counted.push_back(object.name());
            if (BallObject* ball = object.GetComponent<BallObject>()) {
                ball->DeactivateBallStilly();
            }
        });
    }
    ~PotCountingTest() override
    {
        // The handler captures this fixture, so it is disconnected first. The hook goes next,
        // before the world is emptied.
        m_counting.Reset();
        engine.RemoveHook(m_stepHook);
        world().Clear();
        eng::Physics2D::Main().Simulate(0.0f);
        MapTools::ResetAll();
        eng::Log::SetStderrEnabled(true);
    }
    eng::World& world() { return engine.world(); }

    eng::SceneObject& Wall(const std::string& name, glm::vec2 center, glm::vec2 size)
    {
        eng::SceneObject& o = world().CreateObject(name);
        o.transform().SetPosition({center.x, center.y, 0.0f});
        // No Rigidbody2D is added, unlike for a ball, so walls stay where they are put. The object
        // keeps its scale of 1, so the size is in world units.
        o.AddComponent<eng::BoxCollider2D>().SetSize(size);
        return o;
    }
    // A ball of radius 0.25 at (x, y): coloured, or grey and falling.
    BallObject& Ball(const std::string& name, float x, float y, bool active)
    {
        eng::SceneObject& o = world().CreateObject(name);
        o.transform().SetPosition({x, y, 0.0f});
        // The collider radius of 0.5 is scaled by 0.5, which gives the 0.25 in world units.
        o.transform().SetLocalScale(glm::vec3(0.5f));
        o.SetLayer(active ? Layers::ActiveBallLayer : Layers::NonActiveBallLayer);
        o.AddComponent<eng::Rigidbody2D>().SetBodyType(eng::BodyType2D::Dynamic);
        o.AddComponent<eng::CircleCollider2D>().SetRadius(0.5f);
        o.AddComponent<eng::MeshRenderer>();
        o.AddComponent<Game::Mechanisms::BallEffectController>();
        auto& ball = o.AddComponent<BallObject>();
        // The state, the two flags below and the layer above all follow from the same argument;
        // they must agree, or the ball would be grey in one respect and coloured in another.
        ball.ballType = active ? BallObject::BallState::ACTIVE : BallObject::BallState::NON_ACTIVE_SIMULATED;
        ball.isOverrideRotation = true;
        ball.ballIsActive = active;
        ball.alreadyActivated = active;
        MapTools::AddBall(eng::Handle<BallObject>(&ball));
        return ball;
    }
    // Frames of 1/50 s (one physics tick each).
    void Frames(int n) { engine.RunFrames(n, 0.02); }

    eng::Engine engine;
    Game::Map::CompleteTriggerListener* listener = nullptr;
    std::vector<std::string> counted;

private:
    std::uint64_t m_stepHook = 0;
    eng::Subscription m_counting;
};

}  // namespace

TEST_F(PotCountingTest, GreyBallsLyingInThePotAreNotCountedWhenColouredBallsLandOnThem)
{
    Game::Mechanisms::BallsController balls{Game::Views::BallViewDatabase{}};
    std::vector<BallObject*> grey;
    for (int i = 0; i < 15; ++i) {
        // Five to a row, 0.5 apart, so neighbours just touch. Ball 7 has column 2 and row 1, which
        // puts it at x = 0, y = 3.15. The outermost balls reach 1.25, inside the walls at 1.5.
        grey.push_back(&Ball("Grey" + std::to_string(i), -1.0f + 0.5f * static_cast<float>(i % 5),
                             2.6f + 0.55f * static_cast<float>(i / 5), false));
    }
    Frames(200);  // they settle in the pot and fall asleep
    int asleep = 0;
    for (BallObject* b : grey) {
        asleep += b->BallRigidbody()->IsAwake() ? 0 : 1;
    }
    // The case needs sleeping balls, so the test first makes sure that there are some.
    EXPECT_GT(asleep, 0);
    // The grey balls started above the trigger and have fallen into it by now, yet none was handed
    // on.
    EXPECT_TRUE(counted.empty());
    for (int i = 0; i < 10; ++i) {
        // Two rows at 4.5 and 5.05, above where the grey balls started and still below the wall
        // tops at 6.
        Ball("Coloured" + std::to_string(i), -1.0f + 0.5f * static_cast<float>(i % 5),
             4.5f + 0.55f * static_cast<float>(i / 5), true);
    }
    Frames(300);
    int woken = 0;
    for (BallObject* b : grey) {
        woken += b->ballType == BallObject::BallState::ACTIVE ? 1 : 0;
    }
    std::string all;
    for (const std::string& n : counted) {
        all += n + " ";
    }
    // Shows that the coloured balls really reached grey ones and turned them active. Without this,
    // the name check below could pass with no contact at all.
    EXPECT_GT(woken, 0) << all;
    for (const std::string& n : counted) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(n.rfind("Coloured", 0), 0u) << all;
    }
}
