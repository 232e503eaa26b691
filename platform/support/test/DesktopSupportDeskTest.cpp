/*
 * Runs the desktop desk against a real outbox in a temporary directory. One test follows a screen
 * from opening to closing, then sends messages and reads the log file back. Events and presenter
 * calls arrive on the test's own thread, so they are checked without waiting.
 */
#include "platform/support/DesktopSupportDesk.h"

#include "TempDir.h"
#include "platform/analytics/JsonLinesOutbox.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::DesktopSupportDesk;
using Screen = DesktopSupportDesk::Screen;

TEST(DesktopSupportDeskTest, ScreensGoToThePresenterAndMessagesAreKeptOnlyWhenThereIsSomethingToKeep)
{
    pbtest::TempDir dir;
    auto outbox = Platform::JsonLinesOutbox::Open(dir.Path());
    ASSERT_NE(outbox, nullptr);
    // Declared after the outbox, so it is destroyed first and its raw pointer stays valid
    // throughout.
    DesktopSupportDesk desk(outbox.get());
    std::vector<std::string> events;
    desk.SetEventListener(
        [&](std::string_view name, const nlohmann::json& data) {
            events.push_back(std::string(name) + data.dump());
        },
        {});
    std::vector<std::string> shown;
    desk.SetScreenPresenter([&](Screen screen, const nlohmann::json& options) {
        shown.push_back((screen == Screen::Faqs ? "faqs " : "conversation ") + options.dump());
    });

    desk.ShowConversation({{"k", 1}});
    desk.NotifyScreenClosed(Screen::Conversation);
    EXPECT_EQ(shown, std::vector<std::string>{"conversation {\"k\":1}"});
    EXPECT_EQ(events, (std::vector<std::string>{"widgetToggle{\"visible\":true}",
                                                "widgetToggle{\"visible\":false}"}));

    // Capture starts here so that it covers the messages sent below.
    eng::LogCapture log;
    EXPECT_FALSE(desk.SendMessage(" \t\n"));
    EXPECT_TRUE(desk.SendMessage("\nHello, secret text\n"));
    EXPECT_FALSE(log.Contains("secret text")) << "the player's text was logged";
    // Built without an outbox, so even a text worth keeping is answered with false.
    DesktopSupportDesk withoutLog;
    EXPECT_FALSE(withoutLog.SendMessage("Hello"));

    outbox->Flush();
    std::vector<std::string> messages;
    for (const auto& line : Platform::JsonLinesOutbox::ReadLines(dir / "support_desk.jsonl")) {
        // The conversation opened above left its own record in this file, so other calls are
        // filtered out.
        if (line.value("call", "") == "message") {
            messages.push_back(line.value("text", ""));
        }
    }
    // A single entry shows that the blank text left no record and that the line breaks around the
    // other were trimmed.
    EXPECT_EQ(messages, std::vector<std::string>{"Hello, secret text"});
}

}  // namespace
