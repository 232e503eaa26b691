/*
 * Checks the coin pot, the bouncing sphere and the fake slopes that appear only until they are
 * used up. The pot is played through scripted taps: each one releases the next waiting coin, and a
 * hint shows when no tap has come for a while. The sphere and the slopes get their contacts by
 * direct calls to their handlers. The slopes also store a flag in the save data, so that test
 * deletes the key before it starts and again when it ends.
 */
#include "PointerRig.h"

#include "game/core/SaveModule.h"
#include "game/mechanisms/bonus/BallsPot.h"
#include "game/mechanisms/bonus/BonusLevelSphere.h"
#include "game/mechanisms/bonus/OneTimeFakeSlopes.h"

#include "eng/input/UiHitTester.h"
#include "eng/physics/Collision2D.h"

namespace {

using Game::Mechanisms::BallsPot;
using Game::Mechanisms::BonusLevelSphere;
using Game::Mechanisms::OneTimeFakeSlopes;

// A button of the interface over the top-left corner of the screen.
class CornerButton : public eng::UiHitTester {
public:
    eng::SceneObject* element = nullptr;
    // Returning null means that no interface element is under the point. With these limits a tap
    // at (50, 900) lands on the button, and one at (400, 200) goes through to the game.
    eng::SceneObject* HitTest(const glm::vec2& p) const override
    {
        return p.x < 100.0f && p.y > 860.0f ? element : nullptr;
    }
};

class BonusPotTest : public pbtest::PointerRig {
protected:
    // Builds the pot while switched off, so the queue, the glow, the prompt and the input sources
    // are all in place when it starts. Coins hang 0.6 apart, the first at y = 8 and the fifth at
    // 5.6. The extra ball is kept out of BallsToActivate and is only offered through
    // GiveOneMoreCoin.
    BallsPot& MakePot(int coins)
    {
        eng::SceneObject& o = world().CreateObject("Pot");
        o.transform().SetPosition({0.0f, 8.0f, 0.0f});
        o.SetActive(false);
        auto& pot = o.AddComponent<BallsPot>();
        for (int i = 0; i < coins; ++i) {
            BallObject& coin = MakeBall("Coin" + std::to_string(i), 0.0f, 8.0f - 0.6f * static_cast<float>(i),
                                        BallObject::BallState::NON_ACTIVE, &o.transform());
            coin.ballCoin = BallObject::BallCoin::Coin;
            coin.overrideSize = 0.5f;
            pot.BallsToActivate.emplace_back(&coin);
        }
        BallObject& extra = MakeBall("Extra", 0.0f, 8.0f, BallObject::BallState::NON_ACTIVE, &o.transform());
        pot.BallOneMoreCoin = eng::Handle<BallObject>(&extra);
        pot.Glow = eng::Handle<eng::SceneObject>(&world().CreateObject("Glow"));
        pot.TapToReleaseText = eng::Handle<eng::SceneObject>(&world().CreateObject("TapPrompt"));
        pot.touches = &feed;
        pot.pointers = &pointers;
        o.SetActive(true);
        return pot;
    }
};

TEST_F(BonusPotTest, EachTapReleasesTheNextCoinAndTheGlowFollowsUntilTheQueueIsEmpty)
{
    BallsPot& pot = MakePot(5);
    EXPECT_EQ(BallsPot::CurrentPot(), &pot);
    Frames(3);
    EXPECT_FLOAT_EQ(pot.BallsToActivate[1]->transform().localScale().x, 0.0f);  // waiting balls hidden
    for (int i = 0; i < 5; ++i) {
        script.Tap({400, 200});
        RunScript(20);
        EXPECT_EQ(pot.BallsActivated(), i + 1);
        BallObject& released = *pot.BallsToActivate[static_cast<std::size_t>(i)];
        EXPECT_EQ(released.ballType, BallObject::BallState::ACTIVE);
        EXPECT_EQ(released.transform().parent(), nullptr);  // no longer sways with the pot
        // After the fifth tap there is no next coin, and index i + 1 would be 5, past the end of
        // the queue. The next coin's size of 0.5 is the overrideSize set in MakePot.
        if (i < 4) {
            BallObject& next = *pot.BallsToActivate[static_cast<std::size_t>(i + 1)];
            EXPECT_NEAR(next.transform().localScale().x, 0.5f, 1e-4f);
            EXPECT_TRUE(pot.Glow->activeSelf());
        }
    }
    EXPECT_TRUE(pot.IsAllBallsDetached());
    EXPECT_FALSE(pot.Glow->activeSelf());
    // A tap on an empty pot must not push the count past 5.
    script.Tap({400, 200});
    RunScript();
    EXPECT_EQ(pot.BallsActivated(), 5);

    // The extra coin makes the emptied pot unfinished again until one more tap releases it.
    pot.GiveOneMoreCoin();
    EXPECT_TRUE(pot.OneMoreCoinAlreadySpawned());
    EXPECT_FALSE(pot.IsAllBallsDetached());
    script.Tap({400, 200});
    RunScript();
    EXPECT_EQ(pot.BallOneMoreCoin->ballType, BallObject::BallState::ACTIVE);
}

TEST_F(BonusPotTest, ThePromptWaitsASecondAndHidesForThreeAfterEachTapAndATapOnTheInterfaceReleasesNothing)
{
    CornerButton ui;
    ui.element = &world().CreateObject("SkipButton");
    ui.element->SetLayer(5);
    pointers.SetUiHitTester(&ui);
    // Two coins are just enough: the tap on the interface releases none, and the two later taps
    // empty the pot.
    BallsPot& pot = MakePot(2);
    // 45 frames are 0.9 s, still short of the one second wait; ten more make 1.1 s.
    Frames(45);
    EXPECT_FALSE(pot.TapToReleaseText->activeSelf());
    Frames(10);
    EXPECT_TRUE(pot.TapToReleaseText->activeSelf());  // 1 s without a tap

    script.Tap({50, 900});  // on the interface
    RunScript();
    EXPECT_EQ(pot.BallsActivated(), 0);

    script.Tap({400, 200});
    RunScript(0);
    EXPECT_FALSE(pot.TapToReleaseText->activeSelf());
    // 140 frames are 2.8 s, inside the three seconds of hiding, and 20 more make 3.2 s. The 200
    // frames after the last tap are 4 s, so there only the empty queue can keep the prompt hidden.
    Frames(140);
    EXPECT_FALSE(pot.TapToReleaseText->activeSelf());
    Frames(20);
    EXPECT_TRUE(pot.TapToReleaseText->activeSelf());
    script.Tap({400, 200});
    RunScript(0);
    Frames(200);
    EXPECT_FALSE(pot.TapToReleaseText->activeSelf());  // nothing left to release
    // The button is a local object, while pointers belongs to the fixture and lives longer, so the
    // link is cut before the button goes.
    pointers.SetUiHitTester(nullptr);
}

TEST_F(BonusPotTest, ASecondHitRestartsTheSphereBounce)
{
    eng::SceneObject& o = MakeWall("Sphere", {0.0f, 0.0f}, {1.0f, 1.0f}, Layers::DefaultLayer);
    eng::SceneObject& visuals = world().CreateObject("Visuals", &o.transform());
    auto& sphere = o.AddComponent<BonusLevelSphere>();
    sphere.Visuals = eng::Handle<eng::SceneObject>(&visuals);
    // The scale runs from 1 to 2 in one second, so 25 frames, or 0.5 s, give about 1.5. A new hit
    // puts it back to 1 at once. After 60 frames the bounce is over, and the scale is 1 again, not
    // the curve's last value of 2.
    sphere.ScaleAnimation = eng::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 2.0f);
    Frames(1);
    eng::Collision2D hit;
    sphere.OnCollisionEnter2D(hit);
    Frames(25);
    const float midway = visuals.transform().localScale().x;
    EXPECT_NEAR(midway, 1.5f, 0.05f);
    sphere.OnCollisionEnter2D(hit);
    EXPECT_NEAR(visuals.transform().localScale().x, 1.0f, 1e-5f);
    Frames(60);
    EXPECT_FLOAT_EQ(visuals.transform().localScale().x, 1.0f);
}

TEST_F(BonusPotTest, TheSlopesGoForGoodAfterTheSecondActiveBall)
{
    // A flag left in the save data would remove the slopes as soon as they are created.
    Core::Save::SaveModule::DeleteKey(OneTimeFakeSlopes::PrefsKey);
    eng::SceneObject& slopes = MakeWall("Slopes", {0.0f, -2.0f}, {4.0f, 1.0f}, Layers::DefaultLayer, true);
    auto& guide = slopes.AddComponent<OneTimeFakeSlopes>();
    const eng::Handle<eng::SceneObject> slopesHandle(&slopes);
    BallObject& grey = MakeBall("Grey", 8, 0, BallObject::BallState::NON_ACTIVE);
    BallObject& active = MakeBall("Active", -8, 0, BallObject::BallState::ACTIVE);
    auto pass = [&](BallObject& b) {
        eng::Collision2D c;
        c.otherCollider = b.Collider();
        c.otherRigidbody = b.BallRigidbody();
        guide.OnTriggerEnter2D(c);
    };
    pass(grey);
    pass(active);
    Frames(1);
    EXPECT_TRUE(slopesHandle.IsAlive());
    // The same ball passes twice, so passes of active balls are counted, not different balls. The
    // grey ball's pass adds nothing, or the slopes would already be gone after the first active
    // one.
    pass(active);
    Frames(1);
    EXPECT_FALSE(slopesHandle.IsAlive());
    EXPECT_EQ(Core::Save::SaveModule::GetInt(OneTimeFakeSlopes::PrefsKey), 1);

    eng::SceneObject& next = world().CreateObject("NextLevelSlopes");
    const eng::Handle<eng::SceneObject> nextHandle(&next);
    // The flag is now saved, so adding the component destroys its object without a single frame.
    // The handle was taken beforehand for that reason, and the reference returned here isn't kept.
    next.AddComponent<OneTimeFakeSlopes>();
    EXPECT_FALSE(nextHandle.IsAlive());  // gone at once
    Core::Save::SaveModule::DeleteKey(OneTimeFakeSlopes::PrefsKey);
}

}  // namespace
