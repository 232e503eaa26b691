/*
 * Tests how balls are activated, killed and handed back to a pool, by stepping a small physics
 * world and checking the state, layer and events the balls leave behind. The cases build balls
 * with the shared rig, act on one of them, run some frames and then look at the result. The map
 * events are reached through static functions and outlive a test, so a subscription that captures
 * local variables has to be dropped before those go out of scope.
 */
#include "MechanismTestRig.h"

#include "game/core/MapEvents.h"
#include "game/mechanisms/BallFabricModule.h"
#include "game/mechanisms/BallsController.h"
#include "game/mechanisms/IBallIceCoat.h"

#include "eng/physics/Collision2D.h"

#include <map>
#include <ostream>
#include <vector>

namespace {

using Game::Map::MapTools;
using Game::Mechanisms::BallObject;
using Game::Mechanisms::BallsController;
using Game::Mechanisms::LayersController;

class BallObjectTest : public pbtest::MechanismTestRig {
protected:
    // Grey balls in a row, 0.8 units apart (inside the 0.9 neighbour radius):
    // resting kinematic bodies that do not touch one another.
    std::vector<BallObject*> GreyRow(int count, float y = 0.0f)
    {
        std::vector<BallObject*> row;
        for (int i = 0; i < count; ++i) {
            // Centres lie at x = 0, 0.8, 1.6 and so on. With a reach of 0.9 a ball finds the one
            // next to it but not the one after, 1.6 away, so activation has to pass along the row
            // one ball at a time.
            BallObject& b = MakeBall("Grey" + std::to_string(i), 0.8f * static_cast<float>(i), y,
                                     BallObject::BallState::NON_ACTIVE);
            b.transform().SetLocalScale(glm::vec3(0.5f));
            MapTools::AddBall(eng::Handle<BallObject>(&b));
            row.push_back(&b);
        }
        return row;
    }
};

TEST_F(BallObjectTest, ActivationTravelsOneRingPer50MillisecondsOfGameTime)
{
    BallsController controller{Game::Views::BallViewDatabase{}};
    std::vector<BallObject*> row = GreyRow(4);
    Frames(1);
    std::map<std::string, double> activatedAt;
    // emplace keeps the first time stored for a name, so a repeated event for the same ball cannot
    // overwrite it.
    const auto sub = Events::MapEvents::MapEvents::OnNonActiveBallCollide().Subscribe(
        [&](Core::IBall& b) { activatedAt.emplace(b.BallSceneObject().name(), eng::Time::time); });
    // An active ball dropped onto the first grey ball.
    BallObject& falling = MakeBall("Falling", 0.0f, 1.2f, BallObject::BallState::ACTIVE);
    falling.transform().SetLocalScale(glm::vec3(0.5f));
    // The last ball of the row is the one to wait for. This has to be an ASSERT, because the at()
    // lookups below throw when a ball never reported.
    ASSERT_TRUE(RunUntil([&] { return row[3]->ballType == BallObject::BallState::ACTIVE; }, 200));
    Events::MapEvents::MapEvents::OnNonActiveBallCollide().Unsubscribe(sub);

    const double t0 = activatedAt.at("Grey0");
    // The tolerance grows by 0.02 with each ring, since every hop can end a little late on a frame
    // boundary and the delays add up.
    EXPECT_NEAR(activatedAt.at("Grey1") - t0, 0.05, 0.021);
    EXPECT_NEAR(activatedAt.at("Grey2") - t0, 0.10, 0.041);
    EXPECT_NEAR(activatedAt.at("Grey3") - t0, 0.15, 0.061);
    for (BallObject* b : row) {
        EXPECT_EQ(b->gameObject().layer(), Layers::ActiveBallLayer);
        EXPECT_TRUE(b->ballIsActive);
        EXPECT_TRUE(b->alreadyActivated);
        // A body left kinematic would hang in place although the ball counts as active.
        EXPECT_FALSE(b->BallRigidbody()->isKinematic());
    }
}

TEST_F(BallObjectTest, AGreyBallListedTwiceGetsTwoRoutinesAndTheSecondChangesNothing)
{
    std::vector<BallObject*> row = GreyRow(2);
    Frames(1);
    int greyEvents = 0;
    const auto sub =
        Events::MapEvents::MapEvents::OnNonActiveBallCollide().Subscribe([&](Core::IBall&) { ++greyEvents; });
    // The neighbour is listed by "contact" and again by the overlap search.
    row[0]->stayBalls.emplace_back(&row[1]->gameObject());
    row[0]->Activate(false, true);
    // Duplicates are not merged: each listing of the neighbour has its own pending routine.
    EXPECT_EQ(row[0]->PendingActivations(), 2);
    // Enough frames for both delayed routines to finish, after which the count must be back at
    // zero.
    Frames(5);
    Events::MapEvents::MapEvents::OnNonActiveBallCollide().Unsubscribe(sub);
    EXPECT_EQ(row[0]->PendingActivations(), 0);
    EXPECT_EQ(row[1]->ballType, BallObject::BallState::ACTIVE);
    EXPECT_EQ(greyEvents, 2);  // one per routine; the second Activate returned at once
}

TEST_F(BallObjectTest, SwitchingTheActivatorOffStopsItsPendingNeighbours)
{
    std::vector<BallObject*> row = GreyRow(2);
    Frames(1);
    row[0]->Activate(false, true);
    // Switched off before any frame has run, so the neighbour's activation is still waiting for
    // its delay.
    row[0]->gameObject().SetActive(false);
    // Twice the frames that the previous test needs for an activation, so a ball that is still
    // grey was cancelled and is not merely late.
    Frames(10);
    EXPECT_EQ(row[1]->ballType, BallObject::BallState::NON_ACTIVE);
    EXPECT_EQ(row[1]->gameObject().layer(), Layers::NonActiveBallLayer);
}

// One row of the table below: the starting state, the activation flag, the layer of the floor and
// whether the ball must die. The name also becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct DeathCase {
    const char* name;
    BallObject::BallState state;
    bool activated;
    int floorLayer;
    bool dies;
};

// GoogleTest finds this through argument-dependent lookup and prints the name of a failing case in
// place of its raw bytes.
void PrintTo(const DeathCase& c, std::ostream* out)
{
    *out << c.name;
}

class BallDeathTest : public pbtest::MechanismTestRig, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(BallDeathTest, LavaAndTrapsKillByStateAndActivation)
{
    const DeathCase& c = GetParam();
    MakeWall("Floor", {0.0f, -1.0f}, {6.0f, 0.5f}, c.floorLayer);
    BallObject& ball = MakeBall("Ball", 0.0f, 0.5f, c.state);
    // Set directly, so that the table can pair a state with either value without running an
    // activation.
    ball.alreadyActivated = c.activated;
    // A grey NON_ACTIVE ball rests where placed; let it fall onto the floor too.
    ball.BallRigidbody()->SetBodyType(eng::BodyType2D::Dynamic);
    int deaths = 0;
    const auto sub =
        Events::MapEvents::MapEvents::OnBallDeactivate().Subscribe([&](eng::SceneObject&) { ++deaths; });
    Frames(60);
    Events::MapEvents::MapEvents::OnBallDeactivate().Unsubscribe(sub);
    EXPECT_EQ(!ball.gameObject().activeSelf(), c.dies);
    // The ball may touch the floor for many steps, so the count checks that its death is reported
    // once and not per contact.
    EXPECT_EQ(deaths, c.dies ? 1 : 0);
}

// The rows pin down the rule: a NON_ACTIVE ball survives both floors, a NON_ACTIVE_SIMULATED one
// dies on both unless it was already activated, which is checked in lava, and an ACTIVE one dies
// on a trap.
INSTANTIATE_TEST_SUITE_P(
    States, BallDeathTest,
    ::testing::Values(DeathCase{"SimulatedGreyInLava", BallObject::BallState::NON_ACTIVE_SIMULATED, false,
                                LayersController::LavaLayer, true},
                      DeathCase{"SimulatedGreyOnTrap", BallObject::BallState::NON_ACTIVE_SIMULATED, false,
                                LayersController::TrapLayer, true},
                      DeathCase{"ActivatedSimulatedInLava", BallObject::BallState::NON_ACTIVE_SIMULATED, true,
                                LayersController::LavaLayer, false},
                      DeathCase{"StillGreyInLava", BallObject::BallState::NON_ACTIVE, false,
                                LayersController::LavaLayer, false},
                      DeathCase{"StillGreyOnTrap", BallObject::BallState::NON_ACTIVE, false,
                                LayersController::TrapLayer, false},
                      DeathCase{"ActiveOnTrap", BallObject::BallState::ACTIVE, true,
                                LayersController::TrapLayer, true}),
    [](const auto& param) { return std::string(param.param.name); });

class FakeIceCoat : public eng::Component, public Game::Mechanisms::IBallIceCoat {
public:
    ENG_COMPONENT(FakeIceCoat)
    bool coat = true;
    bool IsCoatActive() const override { return coat; }
    void BreakIce() override { coat = false; }
};

TEST_F(BallObjectTest, ABlastBreaksTheIceCoatFirstThenKills)
{
    BallObject& ball = MakeBall("Frozen", 0.0f, 0.0f, BallObject::BallState::ACTIVE);
    // The coat sits on a child object, so the ball has to look below itself to find it.
    eng::SceneObject& coat = world().CreateObject("Ice", &ball.transform());
    auto& ice = coat.AddComponent<FakeIceCoat>();
    ball.Explode();
    // The first blast is spent on the coat and leaves the ball switched on; with the coat gone,
    // the second one kills.
    EXPECT_FALSE(ice.coat);
    EXPECT_TRUE(ball.gameObject().activeSelf());
    ball.Explode();
    EXPECT_FALSE(ball.gameObject().activeSelf());
    EXPECT_FALSE(ball.ballIsActive);
}

TEST_F(BallObjectTest, DeathFreesTheEffectSlotAndPoolingDecidesWhereTheBallGoes)
{
    for (const bool pooling : {true, false}) {
        Game::Config::LumenoConfig config;
        config.ballPooling = pooling;
        // Nothing is made in advance, so PooledCount can rise only through the ball that dies
        // below.
        config.ballPoolingPreInstance = 0;
        UseConfig(config);
        eng::SceneObject& host = world().CreateObject("Pool");
        BallObject& prototype = MakeBall("Template", 50.0f, 50.0f, BallObject::BallState::NON_ACTIVE);
        auto& pool =
            host.AddComponent<Game::Mechanisms::BallFabricModule>();  // Awake before the template is set
        pool._ballTemplate = eng::Handle<BallObject>(&prototype);

        BallObject& ball = MakeBall("Ball", 0.0f, 0.0f, BallObject::BallState::ACTIVE);
        ball.EffectController()->Init();
        // Without a slot held beforehand, the check that death frees it would prove nothing.
        ASSERT_TRUE(ball.EffectController()->HasSlot());
        ball.DeactivateBall();
        EXPECT_FALSE(ball.EffectController()->HasSlot());
        EXPECT_FALSE(ball.gameObject().activeSelf());
        EXPECT_EQ(pool.PooledCount(), pooling ? 1u : 0u);
        // A pooled ball is moved under the pool's object; without pooling it must not end up
        // there.
        EXPECT_EQ(ball.transform().parent() == &host.transform(), pooling);
        // A pool that meets an existing one destroys itself, so the world is emptied before the
        // next round, and the layer names are then installed again.
        world().Clear();
        Game::Mechanisms::LayersController::InstallLayerNames(world());
    }
}

}  // namespace
