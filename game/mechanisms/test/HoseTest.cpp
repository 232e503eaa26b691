#include "MechanismFixture.h"
#include "PointerRig.h"

#include "game/mechanisms/hose/Hose.h"

#include "eng/input/PointerEventData.h"
#include "eng/physics/EdgeCollider2D.h"
#include "eng/render/Mesh.h"
#include "eng/scene/Spline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Game::Mechanisms::HoseController;
using Game::Mechanisms::HoseHandleController;
using Game::Mechanisms::HoseSegment;

// The hose fixture: handle A seated on socket A at (-2, 4), opening up;
// handle B hanging on its spring (rest 5) below it; sockets B at (2, -3) and
// C at (4.5, 3); eight inner segments; a ball held back above handle A; a
// floor at y = -7. Reach: 1.8 and 0.4 times the spring, 9 and 2 units.
class HoseTest : public pbtest::PointerRig {
protected:
    void SetUp() override
    {
        level = pbtest::LoadFixtureLevel(world(), "hose_level.json", keep);
        ASSERT_NE(level, nullptr);
        hose = pbtest::FindNamed(*level, "Hose")->GetComponent<HoseController>();
        handA = pbtest::FindNamed(*level, "HandleA")->GetComponent<HoseHandleController>();
        handB = pbtest::FindNamed(*level, "HandleB")->GetComponent<HoseHandleController>();
        ball = pbtest::FindNamed(*level, "Ball");
        ASSERT_TRUE(hose != nullptr && handA != nullptr && handB != nullptr && ball != nullptr);
        Frames(1);
    }
    void TearDown() override
    {
        world().Clear();
        eng::Physics2D::Main().Simulate(0.0f);
    }

    glm::vec2 Pos(const HoseHandleController* h) const { return glm::vec2(h->transform().position()); }
    eng::Rigidbody2D& BodyB() const { return *handB->rig2D.Get(); }
    eng::SceneObject* Named(const char* name) const { return pbtest::FindNamed(*level, name); }

    pbtest::KeptLevel keep;
    eng::SceneObject* level = nullptr;
    HoseController* hose = nullptr;
    HoseHandleController* handA = nullptr;
    HoseHandleController* handB = nullptr;
    eng::SceneObject* ball = nullptr;
};

TEST_F(HoseTest, FixtureLevelTheDraggedHandleHangsOrSeatsAndTheBallRunsThroughTheHose)
{
    // Set up: the sockets without the sprite ring, the segments from A to B.
    EXPECT_EQ(hose->Targets().size(), 3u);
    ASSERT_EQ(hose->bones.size(), 10u);
    EXPECT_FLOAT_EQ(hose->MaxLength(), 9.0f);
    EXPECT_FLOAT_EQ(hose->MinLength(), 2.0f);
    EXPECT_TRUE(Named("Segment3")->transform().GetChild(0)->GetChild(0)->gameObject().activeSelf());
    Frames(60);
    EXPECT_EQ(BodyB().bodyType(), eng::BodyType2D::Dynamic);
    EXPECT_NEAR(Pos(handB).x, -2.0f, 0.05f);
    EXPECT_LT(Pos(handB).y, -0.9f);

    // Under the tap-to-start overlay a drag does nothing.
    overlay.active = true;
    script.DragWorld(camera, {Pos(handB), 0.0f}, {1.0f, 0.0f, 0.0f}, 10);
    RunScript();
    EXPECT_FALSE(handB->isActive);
    EXPECT_EQ(BodyB().bodyType(), eng::BodyType2D::Dynamic);
    EXPECT_NEAR(Pos(handB).x, -2.0f, 0.05f);
    overlay.active = false;

    // Released away from every socket, the handle falls back onto its spring.
    script.DragWorld(camera, {Pos(handB), 0.0f}, {0.5f, 0.0f, 0.0f}, 10);
    while (!script.idle()) {
        Frames(1);
        if (handB->isActive) {
            EXPECT_EQ(BodyB().bodyType(), eng::BodyType2D::Kinematic);
        }
    }
    EXPECT_FALSE(handB->isActive);
    EXPECT_EQ(BodyB().bodyType(), eng::BodyType2D::Dynamic);
    Frames(150);
    EXPECT_NEAR(Pos(handB).x, -2.0f, 1.5f);  // it swings below handle A
    EXPECT_LT(Pos(handB).y, -0.5f);

    // Released within snapping distance of socket B, it seats there facing
    // away from the socket, and the inner segments lie along the new curve.
    script.DragWorld(camera, {Pos(handB), 0.0f}, {2.1f, -3.3f, 0.0f}, 20);
    RunScript(10);
    EXPECT_EQ(handB->currentTarget.Get(), Named("SocketB"));
    EXPECT_EQ(BodyB().bodyType(), eng::BodyType2D::Kinematic);
    EXPECT_NEAR(Pos(handB).x, 2.0f, 1e-4f);
    EXPECT_NEAR(Pos(handB).y, -3.0f, 1e-4f);
    EXPECT_NEAR(std::fmod(BodyB().rotation(), 360.0f), 90.0f, 1e-3f);
    glm::vec3 p;
    glm::vec3 t;
    hose->curve.Get()->EvaluateAt(5.0f / 9.0f, p, t);
    const glm::vec2 middle(Named("Segment5")->transform().position());
    EXPECT_NEAR(middle.x, p.x, 0.05f);
    EXPECT_NEAR(middle.y, p.y, 0.05f);
    ASSERT_NE(hose->TubeMesh(), nullptr);
    EXPECT_EQ(hose->TubeMesh()->vertexCount(), 37u * 4u);
    Frames(20);
    EXPECT_NEAR(Pos(handB).x, 2.0f, 1e-4f);

    // A ball dropped into the top opening runs through the tube and leaves it
    // at socket B, on the far side of the level.
    ball->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return ball->transform().position().y < -6.0f; }, 600));
    EXPECT_GT(ball->transform().position().x, 1.0f);
}

TEST_F(HoseTest, ADragHoldsTheHandleBetweenTheShortestAndLongestReach)
{
    struct Case {
        glm::vec2 finger;
        glm::vec2 target;
    };
    // Handle A, the centre, is at (-2, 4); the reach is 2..9.
    const Case cases[] = {
        {{-2.0f, -1.0f}, {-2.0f, -1.0f}},  // within reach: where the finger is
        {{-2.0f, -9.0f}, {-2.0f, -5.0f}},  // 13 away: held at 9 in the finger's direction
        {{1.0f, 0.0f}, {1.0f, 0.0f}},      // 5 away, sideways
        {{-1.4f, 4.8f}, {-0.8f, 5.6f}},    // 1 away: pushed out to 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.finger.x << ", " << c.finger.y);
        BodyB().SetBodyType(eng::BodyType2D::Dynamic);
        BodyB().SetPosition({-2.0f, 2.0f});
        eng::PointerEventData data;
        const glm::vec3 screen = camera.WorldToScreenPoint({c.finger, 0.0f});
        data.position = {screen.x, screen.y};
        handB->OnDrag(data);
        EXPECT_TRUE(handB->isActive);
        EXPECT_NEAR(handB->targetPos.x, c.target.x, 1e-3f);
        EXPECT_NEAR(handB->targetPos.y, c.target.y, 1e-3f);
        EXPECT_EQ(BodyB().bodyType(), eng::BodyType2D::Kinematic);
        // The next physics step takes it there.
        Frames(1);
        EXPECT_NEAR(Pos(handB).x, c.target.x, 1e-3f);
        EXPECT_NEAR(Pos(handB).y, c.target.y, 1e-3f);
        handB->isActive = false;
    }

    // A finger right on the other handle gives no direction: the handle keeps
    // its own (here 1 away, so pushed out to the shortest reach).
    handA->rig2D.Get()->SetPosition({0.0f, 0.0f});
    BodyB().SetPosition({0.0f, -1.0f});
    Frames(1);
    eng::PointerEventData data;
    const glm::vec3 screen = camera.WorldToScreenPoint({0.0f, 0.0f, 0.0f});
    data.position = {screen.x, screen.y};
    handB->OnDrag(data);
    EXPECT_NEAR(handB->targetPos.x, 0.0f, 1e-4f);
    EXPECT_NEAR(handB->targetPos.y, -2.0f, 1e-4f);
    EXPECT_EQ(HoseHandleController::ClampMagnitude({0.0f, 0.0f}, 2.0f, 9.0f), glm::vec2(0.0f));
}

TEST_F(HoseTest, AReleaseSeatsWithinSnapDistanceAndTurnsAtTheGivenSpeed)
{
    struct Case {
        float offset;  // from socket B, straight up
        bool seated;
    };
    for (const Case& c : {Case{0.5f, true}, Case{0.51f, false}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.offset);
        BodyB().SetBodyType(eng::BodyType2D::Kinematic);
        BodyB().SetPosition({2.0f, -3.0f + c.offset});
        Frames(1);
        handB->ChooseTarget();
        ASSERT_EQ(handB->currentTarget.Get(), Named("SocketB"));
        handB->ConnectCheck();
        EXPECT_EQ(BodyB().bodyType(), c.seated ? eng::BodyType2D::Kinematic : eng::BodyType2D::Dynamic);
        EXPECT_NEAR(Pos(handB).y, c.seated ? -3.0f : -3.0f + c.offset, 1e-4f);
    }

    // Dragged towards socket C (z 0, so the handle wants 180), the handle
    // turns at 360 degrees per second: 7.2 degrees a step from 90.
    BodyB().SetBodyType(eng::BodyType2D::Kinematic);
    BodyB().SetPosition({4.0f, 2.5f});
    BodyB().SetRotation(90.0f);
    handB->targetPos = {4.0f, 2.5f};
    handB->isActive = true;
    Frames(1);
    EXPECT_EQ(handB->currentTarget.Get(), Named("SocketC"));
    EXPECT_NEAR(BodyB().rotation(), 97.2f, 1e-3f);
    Frames(20);
    EXPECT_NEAR(std::fmod(BodyB().rotation() + 360.0f, 360.0f), 180.0f, 1e-3f);
    handB->isActive = false;

    // Already aligned with no turning speed at all: it stays put (no 0 / 0).
    handB->rotationSpeed = 0.0f;
    handB->isActive = true;
    Frames(1);
    EXPECT_NEAR(std::fmod(BodyB().rotation() + 360.0f, 360.0f), 180.0f, 1e-3f);
    handB->isActive = false;

    // Without sockets a dragged handle turns to none, and with no socket
    // chosen a release leaves it kinematic where it is.
    handA->currentTarget = nullptr;
    handA->targets.clear();
    const glm::vec2 held = Pos(handA);
    handA->targetPos = held;
    handA->isActive = true;
    Frames(2);
    handA->OnEndDrag(eng::PointerEventData{});
    EXPECT_EQ(handA->currentTarget.Get(), nullptr);
    EXPECT_EQ(handA->rig2D.Get()->bodyType(), eng::BodyType2D::Kinematic);
    EXPECT_EQ(Pos(handA), held);
}

}  // namespace
