/*
 * Exercises the level-wide state that MapTools keeps statically: the list of balls in play, the
 * balls and bumpers waiting to be paired, and the pot's trigger lookup, with the picture marker's
 * texture lookup beside them. Objects are built by hand in the rig's world, a static MapTools call
 * is made, and the shared lists are read back. Since those lists outlive a single test, the tests
 * lean on the rig, which calls ResetAll before and after each one.
 */
#include "MechanismTestRig.h"

#include "game/core/MapEvents.h"
#include "game/level/PictureMarker.h"
#include "game/mechanisms/BallAmountModificator.h"
#include "game/mechanisms/BallFabricModule.h"
#include "game/mechanisms/BigBall.h"

#include "eng/render/Material.h"
#include "eng/render/Texture2D.h"

#include "AssertionEntries.h"

#include <gtest/gtest.h>

namespace {

using Game::Map::MapTools;

class MapToolsTest : public pbtest::MechanismTestRig {};

TEST_F(MapToolsTest, FindBallsListsNormalBallsThenEachBigBallsWholeHierarchyAndAddsTheMarkers)
{
    eng::SceneObject& level = world().CreateObject("Level");
    for (int i = 0; i < 3; ++i) {
        MakeBall("Ball" + std::to_string(i), static_cast<float>(i), 0, BallObject::BallState::ACTIVE,
                 &level.transform());
    }
    // Switched off and not part of a big ball, so it must stay out of the list, unlike the inner
    // balls below, which are switched off too but are listed through their big ball.
    BallObject& off = MakeBall("Off", 5, 0, BallObject::BallState::ACTIVE, &level.transform());
    off.gameObject().SetActive(false);
    BallObject& big = MakeBall("Big", 0, 5, BallObject::BallState::ACTIVE, &level.transform());
    // MakeBall leaves ballKind at its default, so the kind is set by hand; the inner balls keep
    // the default.
    big.ballKind = BallObject::BallKind::BigBall;
    for (int i = 0; i < 4; ++i) {
        BallObject& inner =
            MakeBall("Inner" + std::to_string(i), 0, 5, BallObject::BallState::ACTIVE, &big.transform());
        inner.gameObject().SetActive(false);
    }
    big.gameObject().AddComponent<Game::Mechanisms::BigBall>();
    for (const int change : {5, -2}) {
        eng::SceneObject& marker = world().CreateObject("Marker", &level.transform());
        marker.AddComponent<Game::Mechanisms::BallAmountModificator>().TotalLevelBallAmountChange = change;
    }

    MapTools::FindBalls(level.transform());
    EXPECT_EQ(MapTools::GetBalls().size(), 8u);  // 3 ordinary, the big ball and its 4 inner balls
    // The markers change the amount but not the list: 8 listed balls + 5 - 2 = 11.
    EXPECT_EQ(MapTools::GetBallsAmount(), 11);
    // Index 3 comes right after the three ordinary balls at 0 to 2, which pins the order of the
    // list as well as its contents.
    EXPECT_EQ(MapTools::GetBalls()[3].Get(), &big);
    EXPECT_EQ(
        std::count(MapTools::GetBalls().begin(), MapTools::GetBalls().end(), eng::Handle<BallObject>(&off)),
        0);
}

TEST_F(MapToolsTest, EachBallIsListedOnceAndRemovingKillsSilently)
{
    BallObject& ball = MakeBall("Ball", 0, 0, BallObject::BallState::ACTIVE);
    MapTools::AddBall(eng::Handle<BallObject>(&ball));
    MapTools::AddBall(eng::Handle<BallObject>(&ball));  // a spawner and the camera both adding it
    EXPECT_EQ(MapTools::GetBalls().size(), 1u);
    int announced = 0;
    // The event is reached through a static accessor and the handler holds a reference to a local,
    // so it has to be unsubscribed before the test returns. The checks in between are EXPECTs,
    // which carry on after a failure, so the Unsubscribe below is still reached.
    const auto sub =
        Events::MapEvents::MapEvents::OnBallDeactivate().Subscribe([&](eng::SceneObject&) { ++announced; });
    MapTools::RemoveBall(ball);
    EXPECT_TRUE(MapTools::GetBalls().empty());
    EXPECT_FALSE(ball.gameObject().activeSelf());
    EXPECT_FALSE(ball.ballIsActive);
    BallObject& stranger = MakeBall("Stranger", 1, 0, BallObject::BallState::ACTIVE);
    MapTools::RemoveBall(stranger);  // not listed: killed all the same
    EXPECT_FALSE(stranger.gameObject().activeSelf());
    Events::MapEvents::MapEvents::OnBallDeactivate().Unsubscribe(sub);
    EXPECT_EQ(announced, 0);
}

TEST_F(MapToolsTest, AHeldBallLeavesPlayWithoutEnteringThePool)
{
    Game::Config::LumenoConfig config;
    // With no balls made in advance the pool starts empty, so a count of 0 later on shows that the
    // held ball did not go in.
    config.ballPoolingPreInstance = 0;
    UseConfig(config);
    BallObject& prototype = MakeBall("Template", 100, 100, BallObject::BallState::NON_ACTIVE);
    eng::SceneObject& host = world().CreateObject("Pool");
    // The host is off while the module is added, so the template is already set when the module
    // first becomes active.
    host.SetActive(false);
    auto& pool = host.AddComponent<Game::Mechanisms::BallFabricModule>();
    pool._ballTemplate = eng::Handle<BallObject>(&prototype);
    host.SetActive(true);

    BallObject& swallowed = MakeBall("Swallowed", 0, 0, BallObject::BallState::ACTIVE);
    MapTools::AddBall(eng::Handle<BallObject>(&swallowed));
    MapTools::HoldBall(swallowed);
    EXPECT_TRUE(MapTools::GetBalls().empty());
    EXPECT_FALSE(swallowed.gameObject().activeSelf());
    EXPECT_EQ(pool.PooledCount(), 0u);
    // The count alone could miss a ball kept elsewhere, so the pool is also asked for one: it must
    // not be the ball just held.
    BallObject* handedOut = pool.GetBall({}, glm::quat(1, 0, 0, 0), nullptr);
    EXPECT_NE(handedOut, &swallowed);
}

// Stands in for a real bumper and counts how often it is told about a ball, which makes pairing
// visible without physics.
class RecordingBumper : public eng::Component, public Game::Map::IBallBumperPairing {
public:
    ENG_COMPONENT(RecordingBumper)
    int pairings = 0;
    void InitIgnoreCollisionsForBall(Game::Mechanisms::BallObject&) override { ++pairings; }
};

TEST_F(MapToolsTest, BallsAndBumpersPairWhicheverComesFirst)
{
    BallObject& early =
        MakeBall("Early", 0, 0, BallObject::BallState::ACTIVE);  // enabled: listed for bumpers
    // The ball was listed when it was enabled, so this is a second add of the same ball and the
    // size stays 1.
    MapTools::AddBallToBumpers(early);
    EXPECT_EQ(MapTools::PairedBalls().size(), 1u);
    eng::SceneObject& b = world().CreateObject("Bumper");
    auto& bumper = b.AddComponent<RecordingBumper>();
    // A bumper that arrives late is paired at once with the balls already listed, here one.
    MapTools::AddPinballBumper(bumper);
    EXPECT_EQ(bumper.pairings, 1);
    // The other order: the bumper is known first, and making the ball is enough to pair it, with
    // no call to AddBallToBumpers.
    MakeBall("Late", 1, 0, BallObject::BallState::ACTIVE);
    EXPECT_EQ(bumper.pairings, 2);
    EXPECT_EQ(MapTools::PairedBalls().size(), 2u);
    // Destroying a ball takes it off the paired list, so no entry is left for an object that is
    // gone.
    world().DestroyImmediate(&early.gameObject());
    EXPECT_EQ(MapTools::PairedBalls().size(), 1u);
    MapTools::RemovePinballBumper(bumper);
    EXPECT_TRUE(MapTools::PinballBumpers().empty());
}

TEST_F(MapToolsTest, APotWithoutTriggerGivesNullAndThePictureTextureIsCached)
{
    eng::SceneObject& pot = world().CreateObject("Pot");
    // CompletePoint takes a handle to a plain Component, so a mesh renderer will do for the pot.
    MapTools::CompletePoint = eng::Handle<eng::Component>(&pot.AddComponent<eng::MeshRenderer>());
    {
        // A pot without its trigger is a broken level: the lookup asserts.
        pbtest::ExpectAssertions broken;
        EXPECT_EQ(MapTools::GetCompleteTrigger(), nullptr);
        EXPECT_EQ(broken.Count(), 1u);
    }
    eng::SceneObject& trigger = world().CreateObject("CompleteTrigger", &pot.transform());
    // The null result from before was not kept: the same call finds the trigger once it exists as
    // a child of the pot.
    EXPECT_EQ(MapTools::GetCompleteTrigger(), &trigger.transform());

    eng::SceneObject& picture = world().CreateObject("Picture");
    auto& marker = picture.AddComponent<Game::Map::PictureController::PictureMarker>();
    EXPECT_EQ(marker.GetTexture2D(), nullptr);  // no renderer yet: looked for again next time
    auto& renderer = picture.AddComponent<eng::MeshRenderer>();
    auto material = std::make_shared<eng::Material>(nullptr);
    auto texture = std::make_shared<eng::Texture2D>(4, 4);
    material->SetMainTexture(texture);
    renderer.SetSharedMaterial(material);
    EXPECT_EQ(marker.GetTexture2D(), texture);
    // Taking the texture off the material tells a cached result from a fresh lookup, which would
    // now give null.
    material->SetMainTexture(nullptr);
    EXPECT_EQ(marker.GetTexture2D(), texture);
}

}  // namespace
