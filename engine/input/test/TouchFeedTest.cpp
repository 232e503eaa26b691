/*
 * Checks the feed alone, by reporting raw events and stepping BeginFrame by hand. The cases cover
 * the single phase per frame, the deltas and the way ids are given out.
 */
#include "eng/input/TouchFeed.h"

#include <gtest/gtest.h>

namespace {

using eng::TouchPhase;

TEST(TouchFeed, OnePhasePerFrameWithDeltasAndStationaryFrames)
{
    eng::TouchFeed feed;
    feed.MouseMove({5, 5});  // hovering is not a touch
    feed.BeginFrame();
    EXPECT_EQ(feed.touchCount(), 0);
    EXPECT_EQ(feed.mousePosition(), glm::vec2(5, 5));

    // The press and move fold into Began at the moved position; the release is held back.
    feed.MouseDown({10, 10});
    feed.MouseMove({12, 10});
    feed.MouseUp({12, 10});
    feed.BeginFrame();
    ASSERT_EQ(feed.touchCount(), 1);
    EXPECT_EQ(feed.touches()[0].fingerId, eng::TouchFeed::kMouseId);
    EXPECT_EQ(feed.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(feed.touches()[0].position, glm::vec2(12, 10));
    EXPECT_TRUE(feed.anyPointerDown());

    feed.BeginFrame();  // the release waited for this frame
    ASSERT_EQ(feed.touchCount(), 1);
    EXPECT_EQ(feed.touches()[0].phase, TouchPhase::Ended);
    EXPECT_FALSE(feed.anyPointerDown());
    feed.BeginFrame();
    EXPECT_EQ(feed.touchCount(), 0);

    feed.FingerDown(77, {0, 0});
    feed.BeginFrame();
    // Two moves in one frame give one Moved touch with the delta from the frame's start, (0, 0) to
    // (6, 8).
    feed.FingerMove(77, {3, 4});
    feed.FingerMove(77, {6, 8});
    feed.BeginFrame();
    ASSERT_EQ(feed.touchCount(), 1);
    EXPECT_EQ(feed.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(feed.touches()[0].deltaPosition, glm::vec2(6, 8));
    feed.BeginFrame();
    EXPECT_EQ(feed.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(feed.touches()[0].deltaPosition, glm::vec2(0, 0));
    feed.FingerCancel(77);
    feed.BeginFrame();
    EXPECT_EQ(feed.touches()[0].phase, TouchPhase::Canceled);
}

TEST(TouchFeed, FingersTakeTheLowestFreeIdAndTheMouseIsNotCountedTwice)
{
    eng::TouchFeed feed;
    feed.FingerDown(1000, {1, 1});
    feed.FingerDown(2000, {2, 2});
    feed.MouseDown({1, 1});  // the same contact reported again as a mouse
    feed.BeginFrame();
    ASSERT_EQ(feed.touchCount(), 2);
    EXPECT_EQ(feed.touches()[0].fingerId, 1);
    EXPECT_EQ(feed.touches()[1].fingerId, 2);
    EXPECT_EQ(feed.FindTouch(eng::TouchFeed::kMouseId), nullptr);

    feed.FingerUp(1000, {1, 1});
    feed.MouseUp({1, 1});
    feed.FingerUp(5, {0, 0});  // never pressed
    // The first call shows finger 1000 as Ended, the second drops it and frees id 1.
    feed.BeginFrame();
    feed.BeginFrame();
    feed.FingerDown(3000, {3, 3});
    feed.BeginFrame();
    // Looked up by id because the list is in press order: finger 2000, with id 2, now comes first.
    ASSERT_NE(feed.FindTouch(1), nullptr);
    EXPECT_EQ(feed.FindTouch(1)->position, glm::vec2(3, 3));
    EXPECT_EQ(feed.touchCount(), 2);
}

}  // namespace
