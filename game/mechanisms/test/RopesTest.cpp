#include "MechanismFixture.h"
#include "PointerRig.h"

#include "game/mechanisms/ropes/Ropes.h"

#include "eng/physics/HingeJoint2D.h"
#include "eng/physics/PolygonCollider2D.h"
#include "eng/render/LineRenderer.h"
#include "eng/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Game::Map::BowlMovingHandlesObject;
using Game::Map::RopeController;

// The rope fixture: a 20-bone rope of rest length 4 between handles at
// x = -2 and x = 2, its cutter, and a ball dropped on its middle.
class RopesTest : public pbtest::PointerRig {
protected:
    void Load()
    {
        keep = std::make_unique<pbtest::KeptLevel>();
        level = pbtest::LoadFixtureLevel(world(), "ropes_level.json", *keep);
        ASSERT_NE(level, nullptr);
        rope = pbtest::FindNamed(*level, "Rope")->GetComponent<BowlMovingHandlesObject>();
        cutter = pbtest::FindNamed(*level, "Cutter")->GetComponent<RopeController>();
        ball = pbtest::FindNamed(*level, "Ball");
        ASSERT_TRUE(rope != nullptr && cutter != nullptr && ball != nullptr);
    }
    void Unload()
    {
        world().Clear();
        eng::Physics2D::Main().Simulate(0.0f);
        keep.reset();
    }

    std::unique_ptr<pbtest::KeptLevel> keep;
    eng::SceneObject* level = nullptr;
    BowlMovingHandlesObject* rope = nullptr;
    RopeController* cutter = nullptr;
    eng::SceneObject* ball = nullptr;
};

TEST_F(RopesTest, FixtureLevelASwipeCutsTheRopeAndItsBallFallsThrough)
{
    Load();
    Frames(50);
    // The rope holds the ball, and its geometry has the sizes of a 20-bone rope.
    EXPECT_GT(ball->transform().position().y, -0.5f);
    EXPECT_EQ(rope->RopePoints().size(), 42u);
    ASSERT_NE(rope->RopeMesh(), nullptr);
    EXPECT_EQ(rope->RopeMesh()->vertexCount(), 164u);
    EXPECT_EQ(rope->RopeMesh()->triangles().size(), 486u);
    EXPECT_EQ(cutter->bonesA.size(), 20u);
    EXPECT_EQ(pbtest::FindNamed(*level, "LineA")->GetComponent<eng::LineRenderer>()->positionCount(), 21);
    // Every join is held from both sides, and each end bone by its handle too.
    EXPECT_EQ(rope->Bones()[5].JointCount(), 2u);
    EXPECT_EQ(pbtest::FindNamed(*level, "Hand0")->GetComponent<eng::HingeJoint2D>()->connectedBody(),
              rope->Bones().front().body.Get());

    script.DragWorld(camera, {0.05f, 1.5f, 0.0f}, {0.05f, -1.5f, 0.0f}, 10);
    RunScript();
    ASSERT_TRUE(cutter->isSplit);
    EXPECT_EQ(cutter->bonesA.size(), 10u);
    EXPECT_EQ(cutter->bonesB.size(), 10u);
    EXPECT_FALSE(pbtest::FindNamed(*level, "Scissors")->activeSelf());
    EXPECT_EQ(pbtest::FindNamed(*level, "LineA")->GetComponent<eng::LineRenderer>()->positionCount(), 11);
    EXPECT_EQ(pbtest::FindNamed(*level, "LineB")->GetComponent<eng::LineRenderer>()->positionCount(), 11);
    EXPECT_FALSE(rope->Bones()[9].body.Get()->gameObject().GetComponent<eng::HingeJoint2D>()->enabled());

    Frames(60);
    EXPECT_LT(ball->transform().position().y, -3.0f);
    // The halves hang apart from their handles.
    const glm::vec2 endA = cutter->bonesA.back().GetRightPoint();
    const glm::vec2 startB = cutter->bonesB.front().GetLeftPoint();
    EXPECT_GT(glm::length(endA - startB), 0.5f);

    // One cut per rope: a second swipe changes nothing.
    script.DragWorld(camera, {-1.0f, 1.5f, 0.0f}, {-1.0f, -3.5f, 0.0f}, 10);
    RunScript();
    EXPECT_EQ(cutter->bonesA.size(), 10u);
    EXPECT_EQ(cutter->bonesB.size(), 10u);
}

TEST_F(RopesTest, TheCutPartsTheBoneHitFromItsNearerNeighbour)
{
    struct Case {
        float x;
        bool blocked;  // a wall on the cut layers sits between the swipe's start and the rope
        std::size_t a;
        std::size_t b;
    };
    const Case cases[] = {
        {1.97f, false, 19, 1},   // near the right end of the last bone: it leaves the one before
        {-1.97f, false, 1, 19},  // near the left end of the first bone: it leaves the second
        {0.05f, false, 10, 10},  // left half of bone 10: parts it from bone 9
        {0.15f, false, 11, 9},   // right half of bone 10: parts it from bone 11
        {0.05f, true, 20, 0},    // the ray meets something that is not a bone: the rope stays whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Load();
        ball->SetActive(false);
        if (c.blocked) {
            MakeWall("Blocker", {c.x, 0.5f}, {1.0f, 0.1f}, Layers::DefaultLayer);
        }
        Frames(2);
        cutter->startTouch = {c.x, 1.0f};
        cutter->TryCut({c.x, -1.0f});
        EXPECT_EQ(cutter->isSplit, !c.blocked);
        EXPECT_EQ(cutter->bonesA.size(), c.a);
        EXPECT_EQ(cutter->bonesB.size(), c.b);
        if (c.blocked) {
            // The next try from below the wall cuts.
            cutter->startTouch = {c.x, 0.3f};
            cutter->TryCut({c.x, -1.0f});
            EXPECT_TRUE(cutter->isSplit);
        }
        Unload();
    }
}

TEST_F(RopesTest, ARubberRopeKeepsItsRestLengthUntilItsHandlesAreFartherApart)
{
    Load();
    ball->SetActive(false);
    rope->_isRubber = true;
    rope->_isOnPolygonColliderOnlySpaces = true;
    eng::Rigidbody2D* hand1 = pbtest::FindNamed(*level, "Hand1")->GetComponent<eng::Rigidbody2D>();
    struct Step {
        float hand1X;
        float length;
    };
    const Step steps[] = {{2.0f, 4.0f}, {1.0f, 4.0f}, {4.0f, 6.0f}, {6.0f, 8.0f}};
    Frames(1);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hand1X);
        hand1->SetPosition({s.hand1X, 0.0f});
        Frames(3);
        EXPECT_NEAR(rope->Length(), s.length, 1e-4f);
        EXPECT_NEAR(rope->Width(), 0.1f * std::sqrt(4.0f / s.length), 1e-5f);
        EXPECT_NEAR(rope->Bones()[3].object.Get()->transform().localScale().x, s.length / 20.0f, 1e-5f);
        EXPECT_NEAR(rope->Bones()[3].object.Get()->transform().localScale().y, 0.62f * s.length / 20.0f,
                    1e-5f);
        // One gap quad per join: handle-bone, bone-bone and bone-handle.
        EXPECT_EQ(pbtest::FindNamed(*level, "Rope")->GetComponent<eng::PolygonCollider2D>()->pathCount(),
                  21u);
    }
}

}  // namespace
