#include "MechanismFixture.h"
#include "MechanismTestRig.h"

#include "game/mechanisms/bumpers/PinballBumper.h"

#include "eng/physics/Collision2D.h"
#include "eng/physics/Physics2D.h"
#include "eng/ui/TextRenderer.h"

namespace {

using namespace Game::Mechanisms;
using Game::Map::MapTools;

class BumpersTest : public pbtest::MechanismTestRig {
protected:
    // A bumper at the origin: three concentric circles of radius 1, a view
    // with a label, and a hidden ball template.
    PinballBumper& MakeBumper(mathType math, int value, int nHits = 100)
    {
        eng::SceneObject& o = world().CreateObject("Bumper");
        eng::CircleCollider2D* circles[3];
        for (auto*& c : circles) {
            eng::SceneObject& part = world().CreateObject("Circle", &o.transform());
            c = &part.AddComponent<eng::CircleCollider2D>();
            c->SetRadius(1.0f);
        }
        eng::SceneObject& viewObject = world().CreateObject("View", &o.transform());
        label = &viewObject.AddComponent<eng::TextRenderer>();
        auto& view = viewObject.AddComponent<PinballBumperView>();
        view.multiplierText = eng::Handle<eng::TextRenderer>(label);
        view.myCollider = eng::Handle<eng::CircleCollider2D>(circles[0]);
        BallObject& templ = MakeBall("Template", 0.0f, -20.0f, BallObject::BallState::ACTIVE);
        templ.gameObject().SetActive(false);
        auto& bumper = o.AddComponent<PinballBumper>();
        bumper.myCollider = eng::Handle<eng::CircleCollider2D>(circles[0]);
        bumper.myCollider1 = eng::Handle<eng::CircleCollider2D>(circles[1]);
        bumper.myCollider2 = eng::Handle<eng::CircleCollider2D>(circles[2]);
        bumper.view = eng::Handle<PinballBumperView>(&view);
        bumper.ballTemplate = eng::Handle<BallObject>(&templ);
        bumper.math = math;
        bumper.mathValue = value;
        bumper.nHits = nHits;
        bumper.cooldown = 0.5f;
        Frames(1);
        return bumper;
    }
    // A contact of a ball with the bumper, as the physics delivers it.
    void Touch(PinballBumper& bumper, BallObject& ball, bool enter = true)
    {
        eng::Collision2D c;
        c.selfCollider = bumper.myCollider.Get();
        c.otherCollider = ball.Collider();
        c.otherRigidbody = ball.BallRigidbody();
        if (enter) {
            bumper.OnCollisionEnter2D(c);
        } else {
            bumper.OnCollisionExit2D(c);
        }
    }
    // Which of the three colliders the ball meets (-1: none or several).
    int MetCollider(PinballBumper& bumper, BallObject& ball)
    {
        eng::CircleCollider2D* cs[3] = {bumper.myCollider.Get(), bumper.myCollider1.Get(),
                                        bumper.myCollider2.Get()};
        int met = -1;
        for (int i = 0; i < 3; ++i) {
            if (!eng::Physics2D::Main().IsCollisionIgnored(*ball.Collider(), *cs[i])) {
                met = met == -1 ? i : -2;
            }
        }
        return met;
    }
    BallObject& Ball(float x, float y)
    {
        BallObject& b = MakeBall("Ball", x, y, BallObject::BallState::ACTIVE);
        b.transform().SetLocalScale(glm::vec3(0.4f));
        MapTools::AddBall(eng::Handle<BallObject>(&b));
        return b;
    }
    eng::TextRenderer* label = nullptr;
};

TEST_F(BumpersTest, AnAddBumperSpendsItsCounterThenOnlyBouncesSoftly)
{
    PinballBumper& bumper = MakeBumper(mathType::add, 2);
    bumper.ballTemplate.Get()->ballIsActive = false;  // as a level file's switched-off template
    EXPECT_EQ(label->text, "+2");
    BallObject& a = Ball(0.0f, 1.3f);
    BallObject& b = Ball(1.3f, 0.0f);
    Frames(1);
    EXPECT_EQ(MetCollider(bumper, a), 0);
    a.BallRigidbody()->SetVelocity({0.0f, 5.0f});
    Touch(bumper, a);
    EXPECT_EQ(label->text, "+1");
    ASSERT_EQ(MapTools::GetBalls().size(), 3u);
    BallObject* copy = MapTools::GetBalls().back().Get();
    ASSERT_NE(copy, nullptr);
    // Spawned on the outer side of the hit point, leaving outward at the old speed.
    const glm::vec2 at = copy->BallRigidbody()->position();
    EXPECT_GT(glm::length(at), 1.3f - 0.5f);
    EXPECT_NEAR(glm::length(copy->BallRigidbody()->velocity()), 5.0f, 1e-3f);
    EXPECT_GT(glm::dot(copy->BallRigidbody()->velocity(), at), 0.0f);
    EXPECT_TRUE(copy->alreadyActivated);
    // In play although copied from a switched-off template: the level's
    // completion and failure tests count it as a live ball.
    EXPECT_TRUE(copy->ballIsActive);

    Touch(bumper, a);  // still touching: ignored by the rule
    EXPECT_EQ(bumper.count, 1);
    Touch(bumper, b);
    EXPECT_EQ(bumper.count, 0);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(MapTools::GetBalls().size(), 4u);
    // The spending hit moved both its balls to the soft collider at once.
    EXPECT_EQ(MetCollider(bumper, b), 2);
    EXPECT_EQ(MetCollider(bumper, a), 0);  // a moves at its next contact
    Touch(bumper, a, false);
    Frames(30);  // cooled down
    Touch(bumper, a);
    EXPECT_EQ(MetCollider(bumper, a), 2);
    EXPECT_EQ(MapTools::GetBalls().size(), 4u);
}

TEST_F(BumpersTest, ARemoveBumperKillsOnceAndMultiplyMakesCopiesOnePerFrame)
{
    PinballBumper& remover = MakeBumper(mathType::remove, 1);
    BallObject& a = Ball(0.0f, 1.3f);
    BallObject& b = Ball(0.0f, 1.3f);
    Touch(remover, a);
    EXPECT_FALSE(a.gameObject().activeSelf());
    Touch(remover, b);
    EXPECT_TRUE(b.gameObject().activeSelf());
    EXPECT_EQ(label->text, "");
    world().Clear();
    MapTools::ResetAll();

    PinballBumper& multiplier = MakeBumper(mathType::multiply, 3);
    multiplier.perFrameLimit = 1;
    EXPECT_EQ(label->text, "x3");
    BallObject& c = Ball(0.0f, 1.3f);
    Touch(multiplier, c);
    Touch(multiplier, c);  // queued once only
    EXPECT_EQ(multiplier.queue.size(), 1u);
    Frames(1);
    EXPECT_EQ(MapTools::GetBalls().size(), 2u);
    Frames(1);
    EXPECT_EQ(MapTools::GetBalls().size(), 3u);
    Frames(3);
    EXPECT_EQ(MapTools::GetBalls().size(), 3u);  // two copies, the counter unspent
    EXPECT_EQ(multiplier.count, 3);
    // A copy is ignored by the rule until its cooldown has passed.
    BallObject& copy = *MapTools::GetBalls().back().Get();
    Touch(multiplier, copy);
    EXPECT_TRUE(multiplier.queue.empty());
}

TEST_F(BumpersTest, TheNthHitMovesABallToTheSecondCollider)
{
    PinballBumper& bumper = MakeBumper(mathType::none, 0, 3);
    bumper.count = 1;  // a running counter
    BallObject& a = Ball(0.0f, 1.3f);
    Frames(1);
    bumper.InitIgnoreCollisionsForBall(a);
    for (int hit = 1; hit <= 3; ++hit) {
        EXPECT_EQ(MetCollider(bumper, a), 0) << "before hit " << hit;
        Touch(bumper, a);
        Touch(bumper, a, false);
    }
    EXPECT_EQ(bumper.HitsOf(a), 3);
    EXPECT_EQ(MetCollider(bumper, a), 1);
}

// The fixture level: two balls fall on an add bumper; each makes a copy, the
// counter runs out and the label empties.
TEST_F(BumpersTest, FixtureLevelTwoBallsSpendTheAddCounter)
{
    pbtest::KeptLevel prefab;
    eng::SceneObject* level = pbtest::LoadFixtureLevel(world(), "bumpers_level.json", prefab);
    ASSERT_NE(level, nullptr);
    Frames(1);
    for (const char* name : {"BallA", "BallB"}) {
        MapTools::AddBall(
            eng::Handle<BallObject>(pbtest::FindNamed(*level, name)->GetComponent<BallObject>()));
    }
    auto* bumper = pbtest::FindNamed(*level, "Bumper")->GetComponent<PinballBumper>();
    Frames(150);
    EXPECT_EQ(bumper->count, 0);
    EXPECT_EQ(MapTools::GetBalls().size(), 4u);
    EXPECT_EQ(pbtest::FindNamed(*level, "View")->GetComponent<eng::TextRenderer>()->text, "");
}

}  // namespace
