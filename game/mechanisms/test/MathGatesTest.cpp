/*
 * Checks the gates that add, multiply or remove balls, the plate that hides a gate's number, and
 * the choice of impact sound. Most tests make a gate switched off, set its fields, switch it on
 * and then feed enter and exit calls straight to its collision detector, with gravity off so that
 * balls stay where they are put. Results are read from the gate's label, its active state and the
 * shared MapTools ball list, often after some frames because copies appear over time. The last
 * test instead loads a level file and lets gravity carry the balls through.
 */
#include "MechanismFixture.h"
#include "MechanismTestRig.h"

#include "game/mechanisms/gates/MathGates.h"

#include "eng/audio/AudioSource.h"
#include "eng/physics/Collision2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/ui/TextRenderer.h"

namespace {

using namespace Game::Mechanisms;
using Game::Map::MapTools;

class MathGatesTest : public pbtest::MechanismTestRig {
protected:
    // Runs after the rig's constructor, which sets normal gravity, so this value is the one that
    // holds.
    MathGatesTest() { eng::Physics2D::Main().SetGravity({0.0f, 0.0f}); }

    // Returns the gate still switched off: the caller sets its fields and then calls
    // SetActive(true). The detector and label members are overwritten on each call, so Pass and
    // the label checks refer to the gate made last.
    template <class Gate>
    Gate& MakeGate()
    {
        eng::SceneObject& o = world().CreateObject("Gate");
        o.SetActive(false);  // fields first, as a level file sets them
        detector = &o.AddComponent<CollisionDetector>();
        eng::SceneObject& labelObject = world().CreateObject("Label", &o.transform());
        label = &labelObject.AddComponent<eng::TextRenderer>();
        auto& gate = o.AddComponent<Gate>();
        gate.collisionDetector = eng::Handle<CollisionDetector>(detector);
        gate.label = eng::Handle<eng::TextRenderer>(label);
        return gate;
    }
    // Calls the detector's trigger handlers directly with a hand-filled collision, so the test
    // decides when a ball enters or leaves and no real overlap is needed. Moving the ball between
    // the two calls is up to the caller.
    void Pass(BallObject& ball, bool enter)
    {
        eng::Collision2D c;
        c.otherCollider = ball.Collider();
        c.otherRigidbody = ball.BallRigidbody();
        if (enter) {
            detector->OnTriggerEnter2D(c);
        } else {
            detector->OnTriggerExit2D(c);
        }
    }
    // The ball is also added to MapTools, so it counts in GetBalls().size(). At scale 0.4 its
    // radius is 0.5 * 0.4 = 0.2.
    BallObject& Ball(BallObject::BallState state = BallObject::BallState::ACTIVE, float y = 0.0f)
    {
        BallObject& b = MakeBall("Ball", 0.0f, y, state);
        b.transform().SetLocalScale(glm::vec3(0.4f));
        MapTools::AddBall(eng::Handle<BallObject>(&b));
        return b;
    }
    CollisionDetector* detector = nullptr;
    eng::TextRenderer* label = nullptr;
};

TEST_F(MathGatesTest, AnAdditionGateStreamsItsCopiesThenSwitchesOff)
{
    auto& gate = MakeGate<ComponentAddition>();
    gate.value = 3;
    gate.isHidden = true;
    int unhidden = 0;
    gate.OnUnhide() = [&] { ++unhidden; };
    gate.gameObject().SetActive(true);
    EXPECT_EQ(label->text, "?");
    BallObject& grey = Ball(BallObject::BallState::NON_ACTIVE_SIMULATED);
    Pass(grey, true);
    EXPECT_FALSE(gate.Activated());  // a grey ball opens nothing
    BallObject& opener = Ball();
    Pass(opener, true);
    EXPECT_TRUE(gate.Activated());
    EXPECT_EQ(unhidden, 1);
    EXPECT_EQ(label->text, "+3");
    Frames(1);
    EXPECT_EQ(label->text, "+2");
    // The grey ball, the opener and the first copy.
    EXPECT_EQ(MapTools::GetBalls().size(), 3u);
    // Three ticks make 0.06 s, enough to pass the 0.05 s between copies; two would make 0.04 s and
    // fall short.
    Frames(3);  // 0.05 s later (ticks of 0.02)
    EXPECT_EQ(label->text, "+1");
    EXPECT_TRUE(gate.gameObject().activeSelf());
    Frames(3);
    // The two balls made here plus all three copies; with the last one given out the gate switches
    // itself off.
    EXPECT_EQ(MapTools::GetBalls().size(), 5u);
    EXPECT_FALSE(gate.gameObject().activeSelf());
    BallObject* copy = MapTools::GetBalls().back().Get();
    const glm::vec3 d = copy->transform().position() - opener.transform().position();
    EXPECT_LT(glm::length(glm::vec2(d.x, d.y)), 1.0f);  // at the opening ball, pushed off by the others
    // A copy's scale may differ from the opener's by about 15 percent: 0.4 * 0.151 is roughly
    // 0.06, so 0.34 to 0.46 passes.
    EXPECT_NEAR(copy->transform().localScale().x, 0.4f, 0.4f * 0.151f);
}

TEST_F(MathGatesTest, AMultiplierTriplesABallPassingDownOnceAndIgnoresUpwardExits)
{
    auto& gate = MakeGate<ComponentMultiplier>();
    gate.multiplier = 3;
    gate.gameObject().SetActive(true);
    EXPECT_EQ(label->text, "x3");
    BallObject& up = Ball(BallObject::BallState::ACTIVE, 0.0f);
    Pass(up, true);
    // The ball is moved before the exit call because its position at that moment tells the gate
    // which way it left.
    up.transform().SetPosition({0.0f, 1.0f, 0.0f});
    Pass(up, false);
    Frames(1);
    EXPECT_EQ(MapTools::GetBalls().size(), 1u);  // left upward: not multiplied

    BallObject& down = Ball(BallObject::BallState::ACTIVE, 0.0f);
    Pass(down, true);
    // A pooled ball switched off inside comes back and enters again: its
    // record is replaced, not added twice.
    Pass(down, true);
    down.transform().SetPosition({0.0f, -1.0f, 0.0f});
    Pass(down, false);
    EXPECT_TRUE(gate.IsProtected(down));
    Frames(1);
    // The fourth is the upward ball from before: 1 + 1 + 2 copies. This is an ASSERT because the
    // code below takes the last entry as a copy.
    ASSERT_EQ(MapTools::GetBalls().size(), 4u);  // down and its two copies
    BallObject* copy = MapTools::GetBalls().back().Get();
    EXPECT_TRUE(gate.IsProtected(*copy));
    // Neither the ball nor a copy is multiplied again by this gate.
    for (BallObject* b : {&down, copy}) {
        // The same path that tripled the ball the first time, from gate height to one unit below.
        b->transform().SetPosition({0.0f, 0.0f, 0.0f});
        Pass(*b, true);
        b->transform().SetPosition({0.0f, -1.0f, 0.0f});
        Pass(*b, false);
    }
    Frames(2);
    EXPECT_EQ(MapTools::GetBalls().size(), 4u);

    // A stray exit logs and changes nothing.
    BallObject& stray = Ball();
    // This ball never entered, so the gate has no record of it and must queue nothing.
    Pass(stray, false);
    EXPECT_EQ(gate.QueuedBalls(), 0u);
}

TEST_F(MathGatesTest, WithoutOnceOnlyTheProtectionLastsHalfASecond)
{
    auto& gate = MakeGate<ComponentMultiplier>();
    gate.multiplier = 2;
    gate.affectBallOnlyOnce = false;
    gate.gameObject().SetActive(true);
    BallObject& b = Ball();
    Pass(b, true);
    b.transform().SetPosition({0.0f, -1.0f, 0.0f});
    Pass(b, false);
    // 20 frames are 0.4 s, still inside the half second; the 6 further frames bring it to 0.52 s,
    // just past it.
    Frames(20);
    EXPECT_TRUE(gate.IsProtected(b));
    Frames(6);
    EXPECT_FALSE(gate.IsProtected(b));
}

TEST_F(MathGatesTest, ASubtractionGateKillsTheNextBallsAndAZeroGateStartsOff)
{
    auto& gate = MakeGate<ComponentSubtraction>();
    gate.value = 2;
    gate.gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(label->text, "-2");
    BallObject& a = Ball();
    BallObject& grey = Ball(BallObject::BallState::NON_ACTIVE);
    BallObject& b = Ball();
    Pass(a, true);
    // The grey ball is neither killed nor counted: the label stays at the -1 left by the first
    // ball, and the gate still has one kill to make.
    Pass(grey, true);
    EXPECT_EQ(label->text, "-1");
    EXPECT_TRUE(grey.gameObject().activeSelf());
    Pass(b, true);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_FALSE(b.gameObject().activeSelf());
    EXPECT_FALSE(gate.gameObject().activeSelf());

    // With nothing to take away the gate switches itself off without any ball passing.
    auto& zero = MakeGate<ComponentSubtraction>();
    zero.value = 0;
    zero.gameObject().SetActive(true);
    Frames(1);
    EXPECT_FALSE(zero.gameObject().activeSelf());
}

// The plate of a hidden gate shows the hidden material until the first ball
// reveals the number; a gate that is not hidden keeps its plate as it is.
TEST_F(MathGatesTest, AHiddenGatesPlateTakesItsOwnMaterialBackWhenRevealed)
{
    const auto hidden = eng::Material::Create("Unlit");
    for (const bool isHidden : {true, false}) {
        SCOPED_TRACE(isHidden ? "hidden gate" : "open gate");
        auto& gate = MakeGate<ComponentSubtraction>();
        gate.value = 2;
        gate.isHidden = isHidden;
        int unhidden = 0;
        // OnUnhide holds one assignable function. It is set here before the changer is added and
        // the gate switched on, so the count below shows that the changer keeps an earlier
        // function working.
        gate.OnUnhide() = [&] { ++unhidden; };
        eng::SceneObject& sign = world().CreateObject("Sign", &gate.transform());
        eng::SceneObject& plane = world().CreateObject("Plane", &sign.transform());
        auto& plate = plane.AddComponent<eng::MeshRenderer>();
        const auto own = eng::Material::Create("Unlit");
        plate.SetSharedMaterial(own);
        // The changer is given just the hidden material; the plate two levels down is not handed
        // to it.
        auto& changer = gate.gameObject().AddComponent<HideLabelChanger>();
        changer.hiddenMaterial = hidden;
        gate.gameObject().SetActive(true);
        Frames(1);
        EXPECT_EQ(plate.sharedMaterial(), isHidden ? hidden : own);
        Pass(Ball(), true);
        EXPECT_EQ(plate.sharedMaterial(), own);
        EXPECT_EQ(unhidden, isHidden ? 1 : 0);  // the earlier listener still hears it
        EXPECT_EQ(label->text, "-1");
    }
}

TEST_F(MathGatesTest, ImpactSoundsSplitAtThreeAndFive)
{
    eng::SceneObject& o = world().CreateObject("Plank");
    auto& player = o.AddComponent<CollisionSoundPlayer>();
    auto& low = o.AddComponent<eng::AudioSource>();
    auto& med = o.AddComponent<eng::AudioSource>();
    auto& high = o.AddComponent<eng::AudioSource>();
    player.CollisionLow = eng::Handle<eng::AudioSource>(&low);
    player.CollisionMed = eng::Handle<eng::AudioSource>(&med);
    player.CollisionHigh = eng::Handle<eng::AudioSource>(&high);
    // Both limits belong to the louder side: 3.0 is already medium and 5.0 already high.
    EXPECT_EQ(player.SourceFor(2.99f), &low);
    EXPECT_EQ(player.SourceFor(3.0f), &med);
    EXPECT_EQ(player.SourceFor(4.99f), &med);
    EXPECT_EQ(player.SourceFor(5.0f), &high);
}

// The fixture level: one ball falls through a hidden "+2" gate, another
// through a "x3" gate: seven balls in all.
TEST_F(MathGatesTest, FixtureLevelGatesChangeTheBallCount)
{
    // The fixture's constructor turned gravity off; here the balls have to fall through the gates
    // on their own.
    eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
    // Has to stay alive while the level runs: its destructor puts the world's component registry
    // back, and the gates' copies need the one set by the loader.
    pbtest::KeptLevel prefab;
    eng::SceneObject* level = pbtest::LoadFixtureLevel(world(), "gates_level.json", prefab);
    ASSERT_NE(level, nullptr);
    auto* addLabel = pbtest::FindNamed(*level, "AddLabel")->GetComponent<eng::TextRenderer>();
    EXPECT_EQ(addLabel->text, "?");
    // The two balls are listed by hand so that the count below includes them along with their
    // copies.
    for (const char* name : {"AddBall", "TimesBall"}) {
        MapTools::AddBall(
            eng::Handle<BallObject>(pbtest::FindNamed(*level, name)->GetComponent<BallObject>()));
    }
    // 60 frames are 1.2 s of game time but 2.4 s of falling, as the rig steps the 2D physics twice
    // per tick.
    Frames(60);
    // The two starting balls, two copies from the "+2" gate and two from the "x3" gate, which
    // turns one ball into three.
    EXPECT_EQ(MapTools::GetBalls().size(), 2u + 2u + 2u);
    // The addition gate is used up and gone, while the multiplier stays on for further balls.
    EXPECT_FALSE(pbtest::FindNamed(*level, "AddGate")->activeSelf());
    EXPECT_TRUE(pbtest::FindNamed(*level, "TimesGate")->activeSelf());
}

}  // namespace
