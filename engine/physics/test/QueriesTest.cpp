/*
 * Checks the physics scene's overlap and raycast queries against one fixed row of colliders. The
 * fixture builds that row afresh for each test and keeps pointers to the colliders, so results are
 * compared by identity as well as by count. The last test moves a collider and shows that queries
 * see the new place only after SyncTransforms.
 */
#include "PhysicsScene.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using pbtest::PhysicsScene;

constexpr int kMarked = 8;

// Circles at x = 0 (layer 0), 2 (layer 8), 4 (layer 0) and a trigger box at
// x = 6, all on y = 0 without bodies.
class QueriesTest : public ::testing::Test {
protected:
    QueriesTest()
    {
        for (int i = 0; i < 3; ++i) {
            auto& o = s.world.CreateObject("c" + std::to_string(i));
            o.transform().SetPosition({2.0f * static_cast<float>(i), 0, 0});
            o.AddComponent<eng::CircleCollider2D>().SetRadius(0.5f);
            circles[static_cast<std::size_t>(i)] = o.GetComponent<eng::CircleCollider2D>();
        }
        circles[1]->gameObject().SetLayer(kMarked);
        auto& t = s.Box("trigger", {6, 0}, {1, 1});
        trigger = t.GetComponent<eng::BoxCollider2D>();
        trigger->SetTrigger(true);
    }
    PhysicsScene s;
    // Non-owning pointers to components on objects in s.world; they serve only as expected
    // results.
    std::array<eng::CircleCollider2D*, 3> circles{};
    eng::BoxCollider2D* trigger = nullptr;
};

TEST_F(QueriesTest, OverlapsHonourMasksTriggersAndTheBuffer)
{
    std::array<eng::Collider2D*, 8> buffer{};
    // The circle spans x from -0.1 to 6.1, so it touches all three circles and the trigger.
    EXPECT_EQ(s.physics.OverlapCircle({3, 0}, 3.1f, buffer), 4);
    EXPECT_EQ(s.physics.OverlapCircle({3, 0}, 3.1f, buffer, {.layerMask = ~eng::LayerBit(kMarked)}), 3);
    EXPECT_EQ(s.physics.OverlapCircle({3, 0}, 3.1f, buffer, {.includeTriggers = false}), 3);
    // The count stops at the span's size: four colliders match but two are reported.
    EXPECT_EQ(s.physics.OverlapCircle({3, 0}, 3.1f, std::span(buffer).first(2)), 2);
    // Exact shapes, not boxes: the corner between two circles is empty.
    EXPECT_EQ(s.physics.OverlapCircle({1, 0.9f}, 0.3f), nullptr);
    // The centres are 0.9 apart and the radii sum to 1.0, so they overlap.
    EXPECT_EQ(s.physics.OverlapCircle({2, 0.9f}, 0.5f), circles[1]);

    // The second argument is the full size: x runs from -1 to 5, short of the trigger's edge at
    // 5.5.
    EXPECT_EQ(s.physics.OverlapBox({2, 0}, {6.0f, 0.2f}, 0.0f, buffer), 3);
    // Turned upright, the box covers x from 1.9 to 2.1 and meets only the middle circle.
    EXPECT_EQ(s.physics.OverlapBox({2, 0}, {6.0f, 0.2f}, 90.0f, buffer), 1);
    EXPECT_EQ(s.physics.OverlapPoint({6.2f, 0.2f}, buffer), 1);
    EXPECT_EQ(buffer[0], trigger);
    EXPECT_EQ(s.physics.OverlapCircle({3, 0}, 0.0f, buffer), 0);
}

TEST_F(QueriesTest, RaycastsFindTheNearestOrAllSorted)
{
    eng::RaycastHit2D hit;
    // The direction need not be unit length: distance stays in world units, 4.5 from x = -5 to the
    // circle's edge at -0.5.
    ASSERT_TRUE(s.physics.Raycast({-5, 0}, {2, 0}, 100.0f, hit));
    EXPECT_EQ(hit.collider, circles[0]);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);

    ASSERT_TRUE(s.physics.Raycast({-5, 0}, {1, 0}, 100.0f, hit, {.layerMask = eng::LayerBit(kMarked)}));
    EXPECT_EQ(hit.collider, circles[1]);
    // A length of 4 ends at x = -1, before the first circle.
    EXPECT_FALSE(s.physics.Raycast({-5, 0}, {1, 0}, 4.0f, hit));
    // A zero direction counts as a miss.
    EXPECT_FALSE(s.physics.Raycast({-5, 0}, {0, 0}, 10.0f, hit));

    std::vector<eng::RaycastHit2D> hits;
    // Going left, the ray enters at x = 6.5, 4.5, 2.5 and 0.5, so the distances are 3.5, 5.5, 7.5
    // and 9.5.
    ASSERT_EQ(s.physics.RaycastAll({10, 0}, {-1, 0}, 20.0f, hits), 4);
    EXPECT_EQ(hits[0].collider, trigger);
    EXPECT_EQ(hits[1].collider, circles[2]);
    EXPECT_EQ(hits[3].collider, circles[0]);
    for (std::size_t i = 1; i < hits.size(); ++i) {
        EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    }
    // The reused vector still holds four hits; the new results replace them from index 0.
    EXPECT_EQ(s.physics.RaycastAll({10, 0}, {-1, 0}, 20.0f, hits, {.includeTriggers = false}), 3);
    EXPECT_EQ(hits[0].collider, circles[2]);
}

TEST_F(QueriesTest, MovedStaticCollidersAreFoundAfterSync)
{
    circles[0]->transform().SetPosition({0, 10, 0});
    EXPECT_EQ(s.physics.OverlapCircle({0, 10}, 0.1f), nullptr);
    s.physics.SyncTransforms();
    EXPECT_EQ(s.physics.OverlapCircle({0, 10}, 0.1f), circles[0]);
    EXPECT_EQ(s.physics.OverlapCircle({0, 0}, 0.1f), nullptr);
}

}  // namespace
