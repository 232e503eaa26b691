#include "eng/core/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(SignalTest, ListenerRemovedDuringSendIsNotCalledAndAddedOneWaitsForNextSend)
{
    eng::Signal<int> signal;
    std::vector<int> calls;
    std::uint64_t second = 0;
    signal.Subscribe([&](int v) {
        calls.push_back(v * 10 + 1);
        signal.Unsubscribe(second);
        signal.Subscribe([&](int w) { calls.push_back(w * 10 + 3); });
    });
    second = signal.Subscribe([&](int v) { calls.push_back(v * 10 + 2); });
    signal.Send(1);
    EXPECT_EQ(calls, (std::vector<int>{11}));
    calls.clear();
    signal.Send(2);
    // The first listener adds one more copy of the third on every send.
    EXPECT_EQ(calls, (std::vector<int>{21, 23}));
}

TEST(SignalTest, UnsubscribedAndClearedListenersAreNeitherCalledNorCounted)
{
    eng::Signal<> signal;
    int calls = 0;
    std::uint64_t self = 0;
    // Removes itself while it runs: it must finish safely and never run again.
    self = signal.Subscribe([&] {
        ++calls;
        signal.Unsubscribe(self);
    });
    const std::uint64_t other = signal.Subscribe([&] { ++calls; });
    EXPECT_EQ(signal.ListenerCount(), 2u);
    signal.Send();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(signal.ListenerCount(), 1u);

    signal.Unsubscribe(other);
    signal.Send();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(signal.ListenerCount(), 0u);

    signal.Subscribe([&] { ++calls; });
    signal.Clear();
    signal.Send();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(signal.ListenerCount(), 0u);
}

TEST(SignalTest, SubscriptionEndsItsListenerWhenDestroyedResetOrAssignedOver)
{
    eng::Signal<int> signal;
    std::vector<int> calls;
    auto listener = [&](int tag) { return [&calls, tag](int v) { calls.push_back(tag * 100 + v); }; };
    {
        eng::Subscription first = signal.Connect(listener(1));
        eng::Subscription moved = std::move(first);  // the listener travels with the move
        EXPECT_FALSE(first.Active());
        EXPECT_TRUE(moved.Active());
        signal.Send(1);
        eng::Subscription second = signal.Connect(listener(2));
        second = signal.Connect(listener(3));  // ends listener 2
        signal.Send(2);
        second.Reset();
        EXPECT_FALSE(second.Active());
        signal.Send(3);
    }
    signal.Send(4);
    EXPECT_EQ(calls, (std::vector<int>{101, 102, 302, 103}));
    EXPECT_EQ(signal.ListenerCount(), 0u);
}

TEST(SignalTest, CopiedSubscriptionStartsEmptyAndLeavesTheOriginalListening)
{
    // A cloned subscriber (a component's copy) must not end the original's listener when it dies.
    eng::Signal<> signal;
    int calls = 0;
    eng::Subscription original = signal.Connect([&] { ++calls; });
    {
        const eng::Subscription copy = original;
        EXPECT_FALSE(copy.Active());
    }
    signal.Send();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(original.Active());
}

TEST(SignalTest, SubscriptionOutlivingItsSignalDoesNothing)
{
    eng::Subscription kept;
    {
        eng::Signal<> signal;
        kept = signal.Connect([] {});
        EXPECT_TRUE(kept.Active());
        eng::Signal<> moved = std::move(signal);  // the listeners move with the signal
        EXPECT_TRUE(kept.Active());
    }
    EXPECT_FALSE(kept.Active());
    kept.Reset();  // no signal to reach: nothing happens
}

TEST(SignalTest, SubscriberDyingDuringASendIsNotCalledAfterwards)
{
    // A listener that destroys another subscriber (its subscription with it)
    // while the send runs; the dead one's listener must not run.
    struct Subscriber {
        eng::Subscription sub;
        int* calls;
    };
    eng::Signal<> signal;
    int calls = 0;
    auto victim = std::make_unique<Subscriber>();
    victim->calls = &calls;
    eng::Subscription killer = signal.Connect([&] { victim.reset(); });
    victim->sub = signal.Connect([p = victim.get()] { ++*p->calls; });
    signal.Send();
    signal.Send();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(signal.ListenerCount(), 1u);
}

TEST(SignalTest, ListenerWhoseCapturedStateEndsASubscriptionToTheSameSignal)
{
    // The last owner of a subscriber is a listener's capture: removing that
    // listener destroys the subscriber, whose own subscription then ends.
    struct Subscriber {
        eng::Subscription sub;
    };
    eng::Signal<> signal;
    int calls = 0;
    auto owner = std::make_shared<Subscriber>();
    owner->sub = signal.Connect([&] { ++calls; });
    const std::uint64_t holder = signal.Subscribe([kept = owner] {});
    owner.reset();
    signal.Unsubscribe(holder);
    signal.Send();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(signal.ListenerCount(), 0u);
}

TEST(SignalTest, CopyStartsWithTheListenersAndIsIndependent)
{
    eng::Signal<> original;
    int calls = 0;
    const std::uint64_t id = original.Subscribe([&] { ++calls; });
    eng::Signal<> copy = original;
    copy.Unsubscribe(id);
    original.Send();
    copy.Send();
    EXPECT_EQ(calls, 1);
    eng::Signal<> empty;
    empty.Send();  // a signal nobody subscribed to sends nothing
    eng::Signal<> copyOfEmpty = empty;
    EXPECT_EQ(copyOfEmpty.ListenerCount(), 0u);
}
