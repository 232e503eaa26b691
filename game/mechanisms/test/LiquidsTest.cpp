#include "MechanismFixture.h"
#include "MechanismTestRig.h"

#include "game/core/MapEvents.h"
#include "game/mechanisms/IBallIceCoat.h"
#include "game/mechanisms/SharedFriction.h"
#include "game/mechanisms/liquids/Liquids.h"

#include "eng/physics/Physics2D.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace Game::Mechanisms;
using Game::Map::MapTools;

// An ice coat as the ice zone puts on a ball.
class FakeIceCoat : public eng::Component, public IBallIceCoat {
public:
    ENG_COMPONENT(FakeIceCoat)
    bool floats = false;
    bool IsCoatActive() const override { return true; }
    void BreakIce() override {}
    bool ShouldFloatInLiquids() const override { return floats; }
};

class LiquidsTest : public pbtest::MechanismTestRig {
protected:
    LiquidsTest()
    {
        eng::Physics2D::Main().SetGravity({0.0f, 0.0f});
        m_lava = Events::MapEvents::MapEvents::OnLavaDeactivate().Subscribe(
            [this](eng::SceneObject&) { ++lavaEvents; });
    }
    ~LiquidsTest() override { Events::MapEvents::MapEvents::OnLavaDeactivate().Unsubscribe(m_lava); }

    WaterDropObject& Drop(float x, float y, bool lava, bool withBody = true)
    {
        eng::SceneObject& o = world().CreateObject(lava ? "Lava" : "Water");
        o.SetActive(false);
        o.transform().SetPosition({x, y, 0.0f});
        if (withBody) {
            o.AddComponent<eng::Rigidbody2D>();
        }
        o.AddComponent<eng::CircleCollider2D>().SetRadius(0.12f);
        auto& drop = o.AddComponent<WaterDropObject>();
        drop.isLava = lava;
        o.SetActive(true);
        return drop;
    }
    BallObject& Ball(float x, float y)
    {
        BallObject& b = MakeBall("Ball", x, y, BallObject::BallState::ACTIVE);
        b.transform().SetLocalScale(glm::vec3(0.4f));
        return b;
    }
    int lavaEvents = 0;

private:
    std::uint64_t m_lava = 0;
};

TEST_F(LiquidsTest, DropsDampAndLiftBallsAndTheLiftTopsOutAt75)
{
    EXPECT_FLOAT_EQ(WaterDropObject::LiftAt(0.0f), 75.0f);
    EXPECT_FLOAT_EQ(WaterDropObject::LiftAt(0.1f), 75.0f);
    EXPECT_FLOAT_EQ(WaterDropObject::LiftAt(0.3f), 50.0f);

    // Kinematic drops holding still under the balls.
    // (Triggers here, so that only the drops' rule moves the balls.)
    for (WaterDropObject* d : {&Drop(0.0f, 0.0f, false), &Drop(5.0f, 0.0f, false)}) {
        d->gameObject().GetComponent<eng::Rigidbody2D>()->SetBodyType(eng::BodyType2D::Kinematic);
        d->gameObject().GetComponent<eng::CircleCollider2D>()->SetTrigger(true);
    }
    EXPECT_EQ(MapTools::GetWaterLavaDrop().size(), 2u);
    BallObject& slow = Ball(0.0f, 0.0f);
    BallObject& fast = Ball(5.0f, 0.0f);
    fast.BallRigidbody()->SetVelocity({0.0f, 4.0f});
    Frames(1);
    EXPECT_GT(slow.BallRigidbody()->velocity().y, 0.5f);  // lifted
    // Rising at 4 already: damped by 0.95 and not lifted.
    EXPECT_NEAR(fast.BallRigidbody()->velocity().y, 4.0f * 0.95f, 0.02f);
    EXPECT_EQ(WaterDropObject::countWaters, 2);
}

TEST_F(LiquidsTest, LavaKillsInPlayBallsButSparesTheIced)
{
    struct Case {
        const char* name;
        bool iced;
        bool floats;
        bool dies;
        bool lifted;
    };
    const Case cases[] = {
        {"plain ball", false, false, true, true},
        {"iced, floating", true, true, false, true},
        {"iced, sinking", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterDropObject& lava = Drop(0.0f, 0.0f, true);
        lava.gameObject().GetComponent<eng::Rigidbody2D>()->SetBodyType(eng::BodyType2D::Kinematic);
        BallObject& ball = Ball(0.0f, 0.0f);
        ball.BallRigidbody()->SetVelocity({0.0f, -1.0f});
        if (c.iced) {
            ball.gameObject().AddComponent<FakeIceCoat>().floats = c.floats;
        }
        Frames(1);
        EXPECT_EQ(!ball.gameObject().activeSelf(), c.dies);
        if (!c.dies) {
            EXPECT_EQ(ball.BallRigidbody()->velocity().y > -1.0f, c.lifted);
        }
        world().Clear();
    }
}

TEST_F(LiquidsTest, AWaterDropCancelsOneLavaDropAndBlastsSmokeOnlyLava)
{
    WaterDropObject& water = Drop(0.0f, 0.0f, false);
    WaterDropObject& left = Drop(-0.2f, 0.0f, true);
    WaterDropObject& right = Drop(0.2f, 0.0f, true);
    Frames(2);
    EXPECT_FALSE(water.gameObject().activeSelf());
    EXPECT_EQ(left.gameObject().activeSelf() + right.gameObject().activeSelf(), 1);
    EXPECT_EQ(lavaEvents, 1);

    WaterDropObject& w = Drop(10.0f, 0.0f, false);
    WaterDropObject& l = Drop(-10.0f, 0.0f, true);
    w.Explode();
    l.Explode();
    l.Explode();  // already gone
    EXPECT_FALSE(w.gameObject().activeSelf());
    EXPECT_FALSE(l.gameObject().activeSelf());
    EXPECT_EQ(lavaEvents, 2);
}

TEST_F(LiquidsTest, AStandpipePoursByTimeNotBySteps)
{
    for (float scale : {1.0f, 15.0f}) {
        SCOPED_TRACE(testing::Message() << "time scale " << scale);
        WaterDropObject& templ = Drop(100.0f, 100.0f, true);
        templ.gameObject().SetActive(false);
        eng::SceneObject& o = world().CreateObject("Standpipe");
        o.SetActive(false);
        auto& pipe = o.AddComponent<StandpipeObject>();
        pipe.ballType = StandpipeObject::BallType::water;
        pipe.water = eng::Handle<WaterDropObject>(&templ);
        o.SetActive(true);
        engine.SetTimeScale(scale);
        // 3.3 s of physics time at 5 per second, whatever the step.
        const int ticks = static_cast<int>(std::lround(3.3f / (0.02f * scale)));
        Frames(ticks);
        EXPECT_EQ(pipe.Poured(), 16);
        EXPECT_FALSE(templ.isLava);  // the template is marked as water
        pipe.LevelFinished(1.0f);
        Frames(5);
        EXPECT_EQ(pipe.Poured(), 16);
        engine.SetTimeScale(1.0f);
        world().Clear();
    }
}

// The fixture level: a ball falls into a pool of lava and dies; a water
// drop falls on a lava drop and both go.
TEST_F(LiquidsTest, FixtureLevelLavaKillsAndWaterCancelsLava)
{
    eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
    pbtest::KeptLevel prefab;
    eng::SceneObject* level = pbtest::LoadFixtureLevel(world(), "liquids_level.json", prefab);
    ASSERT_NE(level, nullptr);
    eng::SceneObject* doomed = pbtest::FindNamed(*level, "Doomed");
    doomed->GetComponent<BallObject>()->ballIsActive = true;
    EXPECT_EQ(pbtest::FindNamed(*level, "LavaA")->layer(), Layers::LavaLayer);
    EXPECT_EQ(pbtest::FindNamed(*level, "Water")->layer(), Layers::WaterLayer);
    Frames(60);
    EXPECT_FALSE(doomed->activeSelf());
    EXPECT_FALSE(pbtest::FindNamed(*level, "Water")->activeSelf());
    EXPECT_FALSE(pbtest::FindNamed(*level, "Lava")->activeSelf());
    EXPECT_TRUE(pbtest::FindNamed(*level, "LavaB")->activeSelf());
    EXPECT_EQ(lavaEvents, 1);
}

// A crowd of 24 water drops (radius 0.12) poured into a funnel of two 30°
// planks whose inner top corners stand a gap apart.
TEST_F(LiquidsTest, ACrowdOfDropsFlowsThroughAGapWideEnoughForOneDrop)
{
    struct Case {
        const char* name;
        float gap;
        int passed;
    };
    // 0.30 and 0.40 stop a ball (0.5 across) but not a drop (0.24): rigid
    // circles arch over them; 0.20 stops a drop too.
    const Case cases[] = {{"a gap of 1.25 drops", 0.30f, 24},
                          {"a gap of 1.7 drops", 0.40f, 24},
                          {"a gap narrower than a drop", 0.20f, 0}};
    eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
    // Drops slide without friction, as the packaged configuration has them.
    SharedFriction<WaterDropObject>::Set(world(), 0.0f);
    struct ClearFriction {
        ~ClearFriction() { SharedFriction<WaterDropObject>::Clear(); }
    } clearFriction;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().Clear();
        const float len = 3.0f;
        const float angle = glm::radians(30.0f);
        for (const float side : {-1.0f, 1.0f}) {
            const float cx = side * (c.gap * 0.5f + 0.5f * len * std::cos(angle) + 0.15f * std::sin(angle));
            const float cy = 0.5f * len * std::sin(angle) - 0.15f / std::cos(angle);
            eng::SceneObject& plank = MakeWall("Plank", {cx, cy}, {len, 0.3f}, Layers::DefaultLayer);
            plank.transform().SetRotation(glm::angleAxis(side * angle, glm::vec3(0.0f, 0.0f, 1.0f)));
        }
        std::vector<WaterDropObject*> drops;
        for (int k = 0; k < 24; ++k) {
            // Rows of six, each a little off the one below.
            const float x =
                0.27f * (static_cast<float>(k % 6) - 2.5f) + 0.013f * static_cast<float>(k / 6 % 3 - 1);
            drops.push_back(&Drop(x, 2.0f + 0.27f * static_cast<float>(k / 6), false));
        }
        Frames(500);
        int passed = 0;
        int slipping = 0;
        float top = -1.0f;
        for (WaterDropObject* d : drops) {
            const float y = d->transform().position().y;
            passed += y < -0.5f ? 1 : 0;
            top = std::max(top, y);
            slipping += static_cast<int>(d->SlippingPast());
        }
        EXPECT_EQ(passed, c.passed);
        if (c.passed == 24) {
            // Drops that slipped past each other collide again once apart.
            EXPECT_EQ(slipping, 0);
        } else {
            // Held back, the drops still fill the funnel rather than sink into each other.
            EXPECT_GT(top, 0.6f);
        }
    }
}

TEST_F(LiquidsTest, DropsRestingInABasinKeepTheirShape)
{
    // A pool on a flat floor is held from below: no drop slips past another.
    eng::Physics2D::Main().SetGravity({0.0f, -9.81f});
    MakeWall("Floor", {0.0f, -0.15f}, {3.0f, 0.3f}, Layers::DefaultLayer);
    MakeWall("Left", {-1.35f, 1.0f}, {0.3f, 2.0f}, Layers::DefaultLayer);
    MakeWall("Right", {1.35f, 1.0f}, {0.3f, 2.0f}, Layers::DefaultLayer);
    std::vector<WaterDropObject*> drops;
    for (int k = 0; k < 30; ++k) {
        drops.push_back(&Drop(0.25f * (static_cast<float>(k % 8) - 3.5f),
                              0.3f + 0.26f * static_cast<float>(k / 8), false));
    }
    for (int second = 0; second < 4; ++second) {
        Frames(50);
        for (WaterDropObject* d : drops) {
            EXPECT_EQ(d->SlippingPast(), 0u);
        }
    }
    float top = 0.0f;
    for (WaterDropObject* d : drops) {
        top = std::max(top, d->transform().position().y);
    }
    EXPECT_GT(top, 0.6f);  // still a pool four rows deep, not a layer on the floor
}

}  // namespace
