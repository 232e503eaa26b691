/*
 * Tests the focus, pause and quit events of the application. The fixture's listeners add one word
 * per event to a shared list, so a test can compare the whole sequence at once. AppEvents is
 * static state that outlasts a test, so the fixture resets it on both sides.
 */
#include "eng/app/AppEvents.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

class AppEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppEvents::ResetState();
        m_ids[0] =
            AppEvents::OnFocusChanged().Subscribe([this](bool f) { sent.push_back(f ? "focus" : "blur"); });
        m_ids[1] =
            AppEvents::OnPauseChanged().Subscribe([this](bool p) { sent.push_back(p ? "pause" : "resume"); });
        m_ids[2] = AppEvents::OnQuit().Subscribe([this] { sent.push_back("quit"); });
    }
    void TearDown() override
    {
        // The listeners hold a pointer to this fixture and would be left dangling if they stayed
        // subscribed after the test.
        AppEvents::OnFocusChanged().Unsubscribe(m_ids[0]);
        AppEvents::OnPauseChanged().Unsubscribe(m_ids[1]);
        AppEvents::OnQuit().Unsubscribe(m_ids[2]);
        AppEvents::ResetState();
    }
    std::vector<std::string> sent;

private:
    std::uint64_t m_ids[3] = {};
};

TEST_F(AppEventsTest, OnlyChangesAreSentAndLogged)
{
    LogCapture capture;
    EXPECT_TRUE(AppEvents::IsFocused());
    EXPECT_FALSE(AppEvents::IsPaused());

    // These two repeat the initial state, focused and not paused, so they send nothing. Of the ten
    // notifications in this test, five change something and appear in the list.
    AppEvents::NotifyFocus(true);
    AppEvents::NotifyPause(false);
    AppEvents::NotifyFocus(false);
    AppEvents::NotifyFocus(false);
    AppEvents::NotifyPause(true);
    AppEvents::NotifyPause(true);
    EXPECT_FALSE(AppEvents::IsFocused());
    EXPECT_TRUE(AppEvents::IsPaused());
    AppEvents::NotifyPause(false);
    AppEvents::NotifyFocus(true);
    AppEvents::NotifyQuit();
    AppEvents::NotifyQuit();

    EXPECT_EQ(sent, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
    EXPECT_TRUE(AppEvents::IsQuitting());
    const auto entries = capture.Entries();
    std::vector<std::string> lines;
    for (const auto& e : entries) {
        EXPECT_EQ(e.channel, "app");
        lines.push_back(e.message);
    }
    // Focus changes reach the listeners but are not logged, so five events give three lines.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"application paused", "application resumed", "application quit"}));
}

TEST_F(AppEventsTest, ListenerSeesNewStateAndResetSendsNothing)
{
    bool pausedInListener = false;
    // Reads the state from inside the callback, which shows that it is updated before the
    // listeners are called.
    const auto id =
        AppEvents::OnPauseChanged().Subscribe([&](bool) { pausedInListener = AppEvents::IsPaused(); });
    AppEvents::NotifyPause(true);
    AppEvents::OnPauseChanged().Unsubscribe(id);
    EXPECT_TRUE(pausedInListener);

    AppEvents::NotifyQuit();
    // Drops the earlier "pause" and "quit", so whatever is in the list afterwards must come from
    // the reset.
    sent.clear();
    AppEvents::ResetState();
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(AppEvents::IsPaused());
    // Quit is sent once until a reset; that it arrives again shows that the reset cleared the flag
    // and kept the subscriptions.
    AppEvents::NotifyQuit();
    EXPECT_EQ(sent, (std::vector<std::string>{"quit"}));
}

}  // namespace
}  // namespace eng
