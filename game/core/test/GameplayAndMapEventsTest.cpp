/*
 * Checks the static gameplay and map events through their Send functions and the event objects
 * behind them. Subscribe returns an id, and that id is what Unsubscribe takes to remove one
 * listener and no other. The events are shared by the process, so a test that subscribes has to
 * remove its listeners before its captured locals go out of scope.
 */
#include "game/core/GameplayEvents.h"
#include "game/core/MapEvents.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Events::GameplayEvents::GameplayEvents;
using Events::MapEvents::MapEvents;

TEST(GameplayAndMapEventsTest, EverySendWithoutListenersReturnsNormally)
{
    GameplayEvents::SendReplayLevelEvent();
    GameplayEvents::SendPlayNextLevelEvent();
    GameplayEvents::SendCompleteAnimationOverEvent();
    GameplayEvents::SendLevelCompleteEvent();
    GameplayEvents::SendAddBallsForComplete();
    GameplayEvents::SendFirstBallCollectedEvent();
    GameplayEvents::SendLevelFailedEvent();
    GameplayEvents::SendNotEnoughBallsEvent();
    GameplayEvents::SendSkipLevelEvent();
    GameplayEvents::SendOnPlayerInput();
    MapEvents::SendPauseCameraMoveEvent(true);
    eng::World world;
    eng::SceneObject& ball = world.CreateObject("Ball");
    MapEvents::SendBallDeactivateEvent(ball);
    MapEvents::SendLavaDeactivateEvent(ball);
    world.Clear();
}

TEST(GameplayAndMapEventsTest, SubscriptionsCountTwiceAndUnsubscribingOneOrAStrangerIsExact)
{
    int calls = 0;
    auto& input = GameplayEvents::OnPlayerInput();
    // Two equal lambdas still count as two subscriptions, each with its own id, so one send raises
    // calls by 2.
    const std::uint64_t first = input.Subscribe([&] { ++calls; });
    const std::uint64_t second = input.Subscribe([&] { ++calls; });
    GameplayEvents::SendOnPlayerInput();
    EXPECT_EQ(calls, 2);
    input.Unsubscribe(second);
    input.Unsubscribe(987654321u);  // never subscribed: nothing changes
    GameplayEvents::SendOnPlayerInput();
    // Only the first subscription is left, so the count goes from 2 to 3 and not to 4.
    EXPECT_EQ(calls, 3);
    input.Unsubscribe(first);
    GameplayEvents::SendOnPlayerInput();
    EXPECT_EQ(calls, 3);
}

TEST(GameplayAndMapEventsTest, AListenerLeavingInsideItsHandlerFinishesThatSendOnly)
{
    std::vector<bool> seen;
    auto& pause = MapEvents::OnPauseCameraMove();
    std::uint64_t self = 0;
    // The handler reads self by reference, because the id is known only after Subscribe has
    // returned.
    self = pause.Subscribe([&](bool state) {
        seen.push_back(state);
        pause.Unsubscribe(self);
    });
    int later = 0;
    const std::uint64_t other = pause.Subscribe([&](bool) { ++later; });
    MapEvents::SendPauseCameraMoveEvent(true);
    MapEvents::SendPauseCameraMoveEvent(false);
    EXPECT_EQ(seen, std::vector<bool>{true});
    // The second listener must hear both sends: the first one leaving in the middle of a send must
    // not make the loop skip its neighbour.
    EXPECT_EQ(later, 2);
    pause.Unsubscribe(other);
    EXPECT_EQ(pause.ListenerCount(), 0u);
}
