#include "eng/core/Signal.h"

#include <gtest/gtest.h>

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
