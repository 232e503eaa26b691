/*
 * Feeds made-up touches to an InputModule and records what its pointer and swipe listeners are
 * told. In each frame the feed moves on first, then ModuleUpdate reads the touches and passes them
 * to the listeners. Pointer listeners get the current position, while swipe listeners get the
 * start of that finger and its offset from there, which is why the swipe side keeps a record per
 * finger. Recorders write into one shared list, so the order across listeners and fingers can be
 * compared.
 */
#include "game/core/ChannelLogger.h"
#include "game/core/InputModule.h"
#include "game/core/LoggerChannels.h"

#include "RecordingLogger.h"

#include "eng/input/TouchFeed.h"
#include "eng/scene/Component.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::Logger::ChannelLogger;
using Core::Logger::LoggerChannels;
using Core::VirtualInput::InputModule;
using Core::VirtualInput::IPointerListener;
using Core::VirtualInput::ISwipeListener;

namespace {

using Calls = std::vector<std::string>;

// Coordinates are cut to whole numbers to keep the expected texts short, so the tests use whole
// positions.
std::string Xy(const glm::vec2& p)
{
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

class PointerRecorder : public IPointerListener {
public:
    PointerRecorder(std::string name, Calls& calls) : m_name(std::move(name)), m_calls(&calls) {}
    void PointerDown(const glm::vec2& p) override
    {
        m_calls->push_back(m_name + " down " + Xy(p));
        // Runs after the call is recorded, so a test can change the listener list from inside a
        // dispatch and still see the call that did it.
        if (onDown) {
            onDown();
        }
    }
    void PointerStay(const glm::vec2& p) override { m_calls->push_back(m_name + " stay " + Xy(p)); }
    void PointerUp(const glm::vec2& p) override { m_calls->push_back(m_name + " up " + Xy(p)); }
    std::function<void()> onDown;

private:
    std::string m_name;
    Calls* m_calls;
};

// A listener that lives on a scene object, as the tutorial hand does.
class PointerComponent : public eng::Component, public IPointerListener {
public:
    ENG_COMPONENT(PointerComponent)
    void PointerDown(const glm::vec2&) override { ++events; }
    void PointerStay(const glm::vec2&) override { ++events; }
    void PointerUp(const glm::vec2&) override { ++events; }
    // Counts all three phases together, which is enough to tell whether anything reached the
    // component.
    int events = 0;
};

class SwipeRecorder : public ISwipeListener {
public:
    explicit SwipeRecorder(Calls& calls) : m_calls(&calls) {}
    void PointerDown(const glm::vec2& start) override { m_calls->push_back("down " + Xy(start)); }
    void PointerStay(const glm::vec2& start, const glm::vec2& d) override
    {
        m_calls->push_back("stay " + Xy(start) + " by " + Xy(d));
    }
    void PointerUp(const glm::vec2& start, const glm::vec2& d) override
    {
        m_calls->push_back("up " + Xy(start) + " by " + Xy(d));
    }

private:
    Calls* m_calls;
};

class InputModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ChannelLogger::SetLogger(&sink);
        ChannelLogger::SetChannel(LoggerChannels::CHANNEL_INPUT, true);
        input.ModuleInit();
    }
    void TearDown() override
    {
        // Destroys scene objects a test has left in the main world, which is shared with other
        // tests.
        eng::World::Main().Clear();
        ChannelLogger::SetLogger(nullptr);
    }
    void Frame()
    {
        // Must come before the update: it makes the queued finger changes the current touches,
        // which the module then reads.
        feed.BeginFrame();
        input.ModuleUpdate();
    }

    RecordingLogger sink;
    // Declared before input, which is given its address, so the feed is built first and destroyed
    // last.
    eng::TouchFeed feed;
    InputModule input{&feed};
    Calls calls;
};

TEST_F(InputModuleTest, PointerListenersGetEveryPhaseLastRegisteredFirst)
{
    PointerRecorder a("a", calls);
    PointerRecorder b("b", calls);
    input.AddPointerListener(&a, "a");
    input.AddPointerListener(&b, "b");
    // The same listener under another id is not added again: no line is logged for it, and a
    // appears once per phase below.
    input.AddPointerListener(&a, "a again");
    EXPECT_TRUE(sink.Has("[Input]Pointer listener added. Listener id: a"));
    EXPECT_FALSE(sink.Has("[Input]Pointer listener added. Listener id: a again"));

    feed.FingerDown(7, {10, 20});
    Frame();
    // A finger that does not move still gives a stay call in each frame, at its last position.
    Frame();  // still
    feed.FingerMove(7, {15, 25});
    Frame();
    feed.FingerUp(7, {16, 26});
    Frame();
    Frame();  // nothing down
    EXPECT_EQ(calls, (Calls{"b down 10,20", "a down 10,20", "b stay 10,20", "a stay 10,20", "b stay 15,25",
                            "a stay 15,25", "b up 16,26", "a up 16,26"}));
}

TEST_F(InputModuleTest, ARemovedListenerHearsTheRestOfTheFrameAndThenNothing)
{
    PointerRecorder a("a", calls);
    input.AddPointerListener(&a, "a");
    // Removes the listener while the module is still passing touches to it.
    a.onDown = [&] { input.RemovePointerListener(&a, "a"); };
    feed.FingerDown(1, {1, 1});
    feed.FingerDown(2, {2, 2});
    Frame();
    // The removal takes effect after the frame, so the second finger's down still arrives.
    // Dropping the listener at once would change the list in the middle of the walk.
    EXPECT_EQ(calls, (Calls{"a down 1,1", "a down 2,2"}));
    EXPECT_TRUE(sink.Has("[Input]Pointer listener removed. Listener id: a"));
    Frame();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(input.virtualPointerController()->listenerCount(), 0u);
}

TEST_F(InputModuleTest, ListenersThatDiedWithTheirSceneAreSkippedAndSweptOut)
{
    eng::SceneObject& hand = eng::World::Main().CreateObject("Hand");
    auto& listener = hand.AddComponent<PointerComponent>();
    PointerRecorder other("other", calls);
    input.AddPointerListener(&listener, "hand");
    input.AddPointerListener(&other, "other");
    feed.FingerDown(1, {0, 0});
    Frame();
    EXPECT_EQ(listener.events, 1);

    // The module still holds a pointer to this listener, so the next frame has to notice the death
    // before calling it.
    eng::World::Main().DestroyImmediate(&hand);
    Frame();  // no call reaches the dead listener
    // Only this listener is removed by hand. The dead one is expected to be found and dropped by
    // the module itself, which logs it and leaves the count at 0.
    input.RemovePointerListener(&other, "other");
    Frame();
    EXPECT_TRUE(sink.Has("[Input]Remove null listener from previous scene"));
    EXPECT_EQ(input.virtualPointerController()->listenerCount(), 0u);
}

TEST_F(InputModuleTest, SwipesFollowEachFingerFromItsStart)
{
    SwipeRecorder swipe(calls);
    input.AddSwipeListener(&swipe, "swipe");
    EXPECT_TRUE(sink.Has("[Input]Swipe listener added. Listener id: swipe"));
    feed.FingerDown(1, {100, 100});
    Frame();
    feed.FingerDown(2, {300, 300});
    feed.FingerMove(1, {130, 90});
    Frame();
    feed.FingerUp(1, {140, 80});
    Frame();  // finger 2 stays still
    // Offsets are measured from the start, not from the last frame: 130,90 minus 100,100 is
    // 30,-10, and 140,80 gives 40,-20. Finger 2 has its own start, so it stays at 0,0 while finger
    // 1 moves.
    EXPECT_EQ(calls, (Calls{"down 100,100", "stay 100,100 by 30,-10", "down 300,300", "up 100,100 by 40,-20",
                            "stay 300,300 by 0,0"}));
    // A finger's record goes away once its up has been reported; finger 2 is still down and keeps
    // its own.
    EXPECT_EQ(input.swipeController()->FindFinger(1), nullptr);
    ASSERT_NE(input.swipeController()->FindFinger(2), nullptr);

    input.RemoveSwipeListener(&swipe, "swipe");
    EXPECT_TRUE(sink.Has("[Input]Swipe listener removed. Listener id: swipe"));
    Frame();
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(InputModuleTest, PauseIsAFlagAndStopsAllTracking)
{
    PointerRecorder pointer("p", calls);
    SwipeRecorder swipe(calls);
    input.AddPointerListener(&pointer, "p");
    input.AddSwipeListener(&swipe, "s");

    feed.FingerDown(1, {5, 5});
    Frame();
    calls.clear();
    input.PauseInput();
    // Pausing twice is the same as pausing once, so the single StartInput further down is enough
    // to resume.
    input.PauseInput();
    feed.FingerUp(1, {6, 6});  // ends during the pause: never reported ended
    feed.FingerDown(2, {9, 9});
    Frame();
    feed.FingerUp(2, {9, 9});  // began and ended during the pause: never tracked
    Frame();
    EXPECT_TRUE(calls.empty());
    // Finger 1 went up while nothing was tracked, so its record is still there from before the
    // pause. Finger 2 came and went unseen and has none.
    EXPECT_NE(input.swipeController()->FindFinger(1), nullptr);
    EXPECT_EQ(input.swipeController()->FindFinger(2), nullptr);

    input.StartInput();          // one start after two pauses
    feed.FingerDown(3, {7, 7});  // gets finger id 1 again, replacing the stale one
    Frame();
    // Only the new touch is reported. The old finger 1 gets no late up or stay after the resume.
    EXPECT_EQ(calls, (Calls{"p down 7,7", "down 7,7"}));
    // The record under id 1 now starts at 7,7. Had the old start 5,5 survived, the offsets of this
    // swipe would be wrong by 2,2.
    EXPECT_EQ(input.swipeController()->FindFinger(1)->startPosition, glm::vec2(7, 7));
}

}  // namespace
