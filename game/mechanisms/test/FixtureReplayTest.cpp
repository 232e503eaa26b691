/*
 * Each test loads one level file, feeds it pointer input and steps frames until the expected
 * outcome appears or a frame budget runs out. Load stands in for the start of play: it
 * instantiates the level, gathers its balls, marks the active ones as in play, applies colour and
 * scale, and runs one frame. Balls leaving play are seen through their own flag or through the
 * death counter, which a map event raises. The fixture lends the world its own component registry
 * and must take it back before that registry is destroyed.
 */
#include "PointerRig.h"

#include "GameRegistration.h"
#include "game/core/MapEvents.h"
#include "game/mechanisms/BallsController.h"
#include "game/mechanisms/MapToolsBallTypes.h"
#include "game/mechanisms/bonus/BallsPot.h"
#include "game/mechanisms/bowls/BowlObject.h"
#include "game/mechanisms/buttons/MechanicButton.h"
#include "game/mechanisms/obstacles/GlassBlock.h"
#include "game/mechanisms/obstacles/PushPinObject.h"
#include "game/mechanisms/obstacles/RetractingSpikes.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"

#include <fstream>
#include <sstream>

// Each mechanism family played from its level file: scripted taps and drags
// on the fixed-step clock, and the outcome the player would see.
namespace {

using Game::Map::MapTools;

class FixtureReplayTest : public pbtest::PointerRig {
protected:
    // The types are registered before the world receives the registry, and both happen before a
    // level can be loaded.
    FixtureReplayTest()
    {
        RegisterGameComponentTypes(registry);
        world().SetComponentRegistry(registry);
        m_deaths = Events::MapEvents::MapEvents::OnBallDeactivate().Subscribe(
            [this](eng::SceneObject&) { ++deaths; });
    }
    // The event outlives the fixture and its handler captures this, so it has to be unsubscribed.
    // The world also outlives the registry member, so it is pointed back at the main registry
    // while the member still exists.
    ~FixtureReplayTest() override
    {
        Events::MapEvents::MapEvents::OnBallDeactivate().Unsubscribe(m_deaths);
        world().SetComponentRegistry(eng::ComponentRegistry::Main());
    }

    // The order matters: FindBalls fills the list that the loop below walks, and the balls are
    // flagged, coloured and scaled before the first frame runs. On return one frame has already
    // passed, so the mechanisms have started.
    eng::SceneObject& Load(const std::string& file)
    {
        std::ifstream in(std::string(PINBLOOM_FIXTURES_DIR) + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        prefab = eng::Prefab::Load(text.str(), file, world(), registry, &error);
        EXPECT_NE(prefab, nullptr) << error;
        eng::SceneObject* level = prefab ? prefab->Instantiate() : nullptr;
        EXPECT_NE(level, nullptr);
        MapTools::FindBalls(level->transform());
        for (const auto& h : MapTools::GetBalls()) {
            // The list holds handles, which can come back null. Only ACTIVE balls are put in play;
            // grey ones wait until another ball activates them.
            if (BallObject* b = h.Get(); b != nullptr && b->ballType == BallObject::BallState::ACTIVE) {
                b->ballIsActive = true;  // the level's start of play
            }
        }
        controller.SetupBallColorAndScale(false);
        Frames(1);
        return *level;
    }
    // The path is relative to the level root and may go through children, as in "Spikes/Row". Both
    // the object and the component must exist, because the result is dereferenced without a check.
    template <class T>
    static T& Find(eng::SceneObject& level, const std::string& path)
    {
        return *level.transform().Find(path)->gameObject().GetComponent<T>();
    }
    int BallsBelow(float y) const
    {
        int n = 0;
        for (const auto& h : MapTools::GetBalls()) {
            if (BallObject* b = h.Get();
                b != nullptr && (b->transform().position().y < y || !b->ballIsActive)) {
                ++n;
            }
        }
        return n;
    }

    eng::ComponentRegistry registry;
    // Held as a member so that the prefab outlives Load, which returns a reference into the
    // instantiated level.
    std::unique_ptr<eng::Prefab> prefab;
    Game::Mechanisms::BallsController controller{Game::Views::BallViewDatabase{}};
    // Counts from the fixture's construction and is not reset by Load.
    int deaths = 0;

private:
    std::uint64_t m_deaths = 0;
};

TEST_F(FixtureReplayTest, PinsATapPullsThePinAndTheBallsFallIntoTheGreyBallAndOffTheMap)
{
    eng::SceneObject& level = Load("pins.json");
    auto& pin = Find<Game::Mechanisms::PinObject>(level, "Pin");
    BallObject& grey = Find<BallObject>(level, "Grey");
    // 0.6 s without input shows that the pin alone keeps the balls from falling, so the later
    // deaths come from the tap.
    Frames(30);
    EXPECT_EQ(deaths, 0);  // held
    script.TapWorld(camera, {2.0f, -1.0f, 0.0f});
    RunScript();
    EXPECT_TRUE(pin.IsMove());
    ASSERT_TRUE(RunUntil([&] { return deaths >= 5; }, 400));
    EXPECT_EQ(grey.ballType, BallObject::BallState::ACTIVE);  // activated on the way down
    // The pin is already moving, but it is only switched off after its flight, so it gets another
    // 1.6 s.
    Frames(80);
    EXPECT_FALSE(pin.gameObject().activeSelf());  // flown off and switched off
}

TEST_F(FixtureReplayTest, ButtonsABallDroppedOnTheButtonPullsTheButtonDrivenPin)
{
    eng::SceneObject& level = Load("buttons.json");
    auto& button = Find<Game::Mechanisms::MechanicButton>(level, "Button");
    auto& pin = Find<Game::Mechanisms::PinObject>(level, "Pin");
    // The single frame run by Load is enough for the button to take the pin over and turn off its
    // touch collider.
    EXPECT_FALSE(pin.touchCollider->enabled());
    ASSERT_TRUE(RunUntil([&] { return button.IsActivated(); }, 300));
    EXPECT_TRUE(pin.IsMove());
    BallObject& held = Find<BallObject>(level, "Held");
    // Load set this flag to true, so the wait ends only when the ball has really left play.
    ASSERT_TRUE(RunUntil([&] { return !held.ballIsActive; }, 400));  // freed, off the map
}

TEST_F(FixtureReplayTest, ObstaclesASlidePushesThePinsATapTogglesTheSpikesSixTapsBreakTheGlass)
{
    eng::SceneObject& level = Load("obstacles.json");
    // One sweep along y = 5 has to push all three pins.
    script.DragWorld(camera, {-3.5f, 5.0f, 0.0f}, {3.5f, 5.0f, 0.0f}, 20);
    RunScript();
    for (int i = 0; i < 3; ++i) {
        auto& push = Find<Game::Mechanisms::PushPinObject>(level, "Push" + std::to_string(i));
        EXPECT_TRUE(push.IsPushed()) << i;
    }
    auto& spikes = Find<Game::Mechanisms::RetractingSpikes>(level, "Spikes");
    script.TapWorld(camera, {0.0f, 1.0f, 0.0f});
    // The extra frames let the spikes finish retracting; their row ends at zero x scale.
    RunScript(60);
    EXPECT_FALSE(spikes.GetState());
    EXPECT_NEAR(level.transform().Find("Spikes/Row")->localScale().x, 0.0f, 1e-4f);

    BallObject& onGlass = Find<BallObject>(level, "OnGlass");
    // The loop only queues the taps, and RunScript plays them. The waits keep them apart so that
    // they count as six separate taps.
    for (int i = 0; i < 6; ++i) {
        script.TapWorld(camera, {1.0f, -4.0f, 0.0f});
        script.Wait(2);
    }
    RunScript();
    EXPECT_TRUE(Find<Game::Mechanisms::GlassBlock>(level, "Glass").GetState());
    ASSERT_TRUE(RunUntil([&] { return !onGlass.ballIsActive; }, 300));  // it fell through
}

TEST_F(FixtureReplayTest, BowlsHoldingTheBowlOpensItsDoorsAndLetsTheBallOut)
{
    eng::SceneObject& level = Load("bowls.json");
    auto& bowl = Find<Game::Map::BowlObject>(level, "Bowl");
    BallObject& ball = Find<BallObject>(level, "InBowl");
    Frames(40);
    const float resting = ball.transform().position().y;
    EXPECT_GT(resting, 0.8f);                         // held by the closed doors
    script.TapWorld(camera, {0.0f, 3.0f, 0.0f}, 60);  // hold for over a second
    // Only 30 of the 60 hold frames are stepped here, so the finger is still down when the open
    // doors are checked. RunScript then plays the rest and the release, which closes them.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
    }
    EXPECT_TRUE(bowl.IsOpen());
    EXPECT_GT(bowl.OpenAngle(), 20.0f);
    RunScript();
    EXPECT_FALSE(bowl.IsOpen());
    ASSERT_TRUE(RunUntil([&] { return !ball.ballIsActive; }, 300));
}

TEST_F(FixtureReplayTest, BonusEachTapReleasesOneCoinFromTheSwayingPot)
{
    eng::SceneObject& level = Load("bonus.json");
    auto& pot = Find<Game::Mechanisms::BallsPot>(level, "Pot");
    // The pot reads its input from the rig's feed and pointers, so both must be set before the
    // first tap.
    pot.touches = &feed;
    pot.pointers = &pointers;
    Frames(20);
    const float x0 = pot.transform().position().x;
    Frames(20);
    EXPECT_NE(pot.transform().position().x, x0);  // it sways
    for (int i = 0; i < 3; ++i) {
        // This is a screen position, not a world one, and it stays the same while the pot sways.
        // After each tap the count must have grown by exactly one.
        script.Tap({270, 100});
        RunScript(30);
        EXPECT_EQ(pot.BallsActivated(), i + 1);
    }
    // Three taps empty the pot, so this level holds three coins.
    EXPECT_TRUE(pot.IsAllBallsDetached());
    ASSERT_TRUE(RunUntil([&] { return deaths >= 3; }, 400));  // the coins fell off the map
}

}  // namespace
