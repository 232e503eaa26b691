#include "MechanismFixture.h"
#include "MechanismTestRig.h"

#include "game/mechanisms/cannons/Cannons.h"

#include "eng/physics/CapsuleCollider2D.h"
#include "eng/physics/Physics2D.h"

#include <cmath>

namespace {

using namespace Game::Mechanisms;

class CannonsTest : public pbtest::MechanismTestRig {
protected:
    CannonsTest() { eng::Physics2D::Main().SetGravity({0.0f, 0.0f}); }

    // A cannon at the origin with a 1 x 1 mouth trigger around (0, 1).
    CannonTriggerInput& MakeCannon()
    {
        eng::SceneObject& o = world().CreateObject("Cannon");
        auto& body = o.AddComponent<eng::Rigidbody2D>();
        body.SetBodyType(eng::BodyType2D::Kinematic);
        auto& cannon = o.AddComponent<CannonObject>();
        cannon.cannonRigidbody = eng::Handle<eng::Rigidbody2D>(&body);
        eng::SceneObject& mouth = world().CreateObject("Mouth", &o.transform());
        mouth.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        auto& box = mouth.AddComponent<eng::BoxCollider2D>();
        box.SetSize({1.0f, 1.0f});
        box.SetTrigger(true);
        eng::SceneObject& barrel = world().CreateObject("Barrel", &o.transform());
        auto& input = mouth.AddComponent<CannonTriggerInput>();
        input.cannonObject = eng::Handle<CannonObject>(&cannon);
        input.cannonMesh = eng::Handle<eng::SceneObject>(&barrel);
        input.ShootAnimation =
            eng::AnimationCurve({{0.0f, 1.0f, 0, 0}, {1.0f, 0.5f, 0, 0}, {2.0f, 1.0f, 0, 0}});
        return input;
    }
};

TEST_F(CannonsTest, TheCannonFiresEveryHeldBallASecondAfterTheLastEntered)
{
    CannonTriggerInput& input = MakeCannon();
    eng::Rigidbody2D& cannonBody = *input.cannonObject->CannonRigidbody();
    BallObject& a = MakeBall("A", 0.1f, 1.0f, BallObject::BallState::ACTIVE);
    a.transform().SetLocalScale(glm::vec3(0.4f));
    Frames(2);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_EQ(&a.transform().parent()->gameObject(), &cannonBody.gameObject());
    Frames(23);
    // Half a second later a grey ball rolls in: swallowed too, countdown restarted.
    BallObject& grey = MakeBall("Grey", -0.1f, 1.0f, BallObject::BallState::NON_ACTIVE_SIMULATED);
    grey.transform().SetLocalScale(glm::vec3(0.4f));
    Frames(2);
    EXPECT_FALSE(grey.gameObject().activeSelf());
    EXPECT_EQ(input.inputBodies.size(), 2u);
    Frames(47);
    EXPECT_FALSE(input.isShootingAnimation);
    Frames(3);
    EXPECT_TRUE(input.isShootingAnimation);
    // 1 s of tilt, 0.3 s of squash: both leave together.
    Frames(63);
    EXPECT_FALSE(a.gameObject().activeSelf());
    EXPECT_NEAR(cannonBody.rotation(), -50.0f, 1e-3f);
    ASSERT_TRUE(RunUntil([&] { return a.gameObject().activeSelf(); }, 4));
    EXPECT_TRUE(grey.gameObject().activeSelf());
    const glm::vec2 mouthUp(std::sin(glm::radians(50.0f)), std::cos(glm::radians(50.0f)));
    EXPECT_NEAR(a.BallRigidbody()->velocity().x, 10.0f * mouthUp.x, 1e-3f);
    EXPECT_NEAR(a.BallRigidbody()->velocity().y, 10.0f * mouthUp.y, 1e-3f);
    EXPECT_NEAR(a.transform().lossyScale().x, 0.4f, 1e-4f);
    Frames(20);
    // Out of the mouth: back at the scene root and forgotten.
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(grey.transform().parent(), nullptr);
    EXPECT_TRUE(input.inputBodies.empty());
    ASSERT_TRUE(RunUntil([&] { return !input.isShootingAnimation; }, 80));
    EXPECT_NEAR(cannonBody.rotation(), 0.0f, 1e-4f);
}

TEST_F(CannonsTest, TheFanPushesHardestAtItsBaseAndNotAtAllPastItsSides)
{
    eng::SceneObject& o = world().CreateObject("Fan");
    auto& capsule = o.AddComponent<eng::CapsuleCollider2D>();
    capsule.SetSize({2.0f, 5.6f});
    capsule.SetTrigger(true);
    auto& fan = o.AddComponent<AirFan>();
    fan.FluctuationAmount = 0.0f;
    Frames(1);
    EXPECT_NEAR(fan.height(), 4.0f, 1e-5f);
    struct Case {
        glm::vec2 at;
        float strength;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, 500.0f},       // the base, on the axis
        {{0.0f, -1.0f}, 500.0f},      // below the base: still full
        {{0.0f, 2.0f}, 250.0f},       // half the height
        {{0.0f, 4.0f}, 0.0f},         // the reach
        {{2.0f / 1.8f, 0.0f}, 0.0f},  // width / 1.8 to the side
        {{-2.0f / 1.8f - 0.1f, 1.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y);
        const glm::vec2 f = fan.ForceAt(c.at, 0.0);
        EXPECT_NEAR(glm::length(f), c.strength, 1e-3f);
        if (c.strength > 0.0f) {
            EXPECT_NEAR(f.x, 0.0f, 1e-4f);
        }
    }
    // Off the axis the push spreads a little outwards.
    EXPECT_GT(fan.ForceAt({0.5f, 1.0f}, 0.0).x, 0.0f);
    fan.FluctuationAmount = 0.4f;
    EXPECT_NEAR(glm::length(fan.ForceAt({0.0f, 0.0f}, std::asin(1.0) / 4.0)), 700.0f, 0.01f);

    // A ball in the zone is blown up; a grey one is not taken in.
    BallObject& ball = MakeBall("Ball", 0.0f, 1.0f, BallObject::BallState::ACTIVE);
    MakeBall("Grey", 0.0f, 1.5f, BallObject::BallState::NON_ACTIVE_SIMULATED);
    Frames(3);
    EXPECT_EQ(fan.BodiesInZone(), 1u);
    EXPECT_GT(ball.BallRigidbody()->velocity().y, 1.0f);
}

// The fixture level: a ball falls into a cannon and is fired up to the
// right; another floats on a fan.
TEST_F(CannonsTest, FixtureLevelFiresOneBallAndFloatsTheOther)
{
    eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
    pbtest::KeptLevel prefab;
    eng::SceneObject* level = pbtest::LoadFixtureLevel(world(), "cannons_level.json", prefab);
    ASSERT_NE(level, nullptr);
    eng::SceneObject* ball = pbtest::FindNamed(*level, "CannonBall");
    eng::SceneObject* floater = pbtest::FindNamed(*level, "FanBall");
    ASSERT_TRUE(ball && floater);
    ASSERT_TRUE(RunUntil([&] { return !ball->activeSelf(); }, 60));
    ASSERT_TRUE(RunUntil([&] { return ball->activeSelf(); }, 140));
    const glm::vec2 v = ball->GetComponent<eng::Rigidbody2D>()->velocity();
    EXPECT_GT(v.x, 7.0f);
    EXPECT_GT(v.y, 6.0f);
    EXPECT_GT(floater->transform().position().y, -5.0f);  // held up in the air stream
    EXPECT_LT(floater->transform().position().y, 0.0f);
}

}  // namespace
