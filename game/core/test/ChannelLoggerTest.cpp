/*
 * Checks the channel logger with a recording sink, without a sink, and through the logger module
 * that writes to the engine log. The sink and the channel switches are shared by the whole
 * process, so the fixtures and tests put them back after use. Failed assertions are expected on
 * purpose: with a sink they are counted there, without one they would fail the running test unless
 * caught.
 */
#include "game/core/ChannelLogger.h"
#include "game/core/LoggerChannels.h"
#include "game/core/LoggerModule.h"

#include "LoggerChannelsReset.h"
#include "RecordingLogger.h"

#include "AssertionEntries.h"

#include "eng/core/Log.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

using Core::Logger::ChannelLogger;
using Core::Logger::LoggerChannels;
using Core::Logger::LoggerModule;

namespace {

class ChannelLoggerTest : public ::testing::Test {
protected:
    void SetUp() override { ChannelLogger::SetLogger(&sink); }
    // The sink is a member of the fixture and dies with it, so the logger must let go of it first.
    void TearDown() override { ChannelLogger::SetLogger(nullptr); }
    RecordingLogger sink;
};

// The channel switches are process-wide: give the next test the table a
// fresh process finds, also when an assertion stopped this one early.
class LoggerModuleTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ChannelLogger::SetLogger(nullptr);
        SwitchLoggerChannelsBackOn();
    }
};

TEST_F(ChannelLoggerTest, UnknownChannelIsCreatedOnAndAnnouncesItself)
{
    // A new name on every run, as the channel table outlives the test.
    static int run = 0;
    // A static counter keeps the name new even when the tests are repeated in one process.
    const std::string channel = "[FreshChannel" + std::to_string(++run) + "]";
    ChannelLogger::Log(channel, "hello");

    ASSERT_EQ(sink.lines.size(), 2u);
    // The announcement is itself written to the new channel, so the name appears twice: once as
    // the prefix and once in the text.
    EXPECT_EQ(sink.lines[0], channel + "Channel " + channel + " created automatically");
    EXPECT_EQ(sink.lines[1], channel + "hello");
    EXPECT_TRUE(ChannelLogger::CanLog(channel));
}

TEST_F(ChannelLoggerTest, SwitchedOffChannelWritesNothingAndNoSinkWritesNothing)
{
    ChannelLogger::SetChannel("[Quiet]", false);
    ChannelLogger::Log("[Quiet]", "dropped");
    EXPECT_TRUE(sink.lines.empty());

    // Switched on again so that the missing sink is the only reason for the next line to be
    // dropped; this also restores the shared table.
    ChannelLogger::SetChannel("[Quiet]", true);
    ChannelLogger::SetLogger(nullptr);
    ChannelLogger::Log("[Quiet]", "also dropped");
    {
        // Without a sink the failed assertion would fail this test, so it is expected and counted
        // inside this scope.
        pbtest::ExpectAssertions expected;
        ChannelLogger::Assert(false);
        EXPECT_EQ(expected.Count(), 1u);
    }
    ChannelLogger::SetLogger(&sink);
    EXPECT_TRUE(sink.lines.empty());
    // The assertion was raised while no sink was set, so putting the sink back must not show it.
    EXPECT_EQ(sink.failedAsserts, 0);
}

TEST(ChannelLoggerAssertTest, WithoutASinkAFailedAssertionFailsTheTestAndNamesItsPlace)
{
    // No sink (the state of most library tests): the failed assertion must
    // not pass silently; the entry names the caller's file and line.
    ChannelLogger::SetLogger(nullptr);
    // Passes only if the statement produces exactly one non-fatal failure whose text contains the
    // given part.
    EXPECT_NONFATAL_FAILURE(ChannelLogger::Assert(false), "ChannelLoggerTest.cpp:");
    // Starts after the deliberate failure above, so that the single entry checked below comes from
    // the scope that follows.
    eng::LogCapture capture;
    {
        pbtest::ExpectAssertions expected;
        // A true condition must leave neither a count nor a log entry.
        ChannelLogger::Assert(true);
        ChannelLogger::Assert(1 + 1 == 3);
        EXPECT_EQ(expected.Count(), 1u);
    }
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, eng::LogKind::Assert);
    EXPECT_NE(entries[0].message.find("Assertion failed at "), std::string::npos);
}

TEST_F(ChannelLoggerTest, EmptyChannelNameFailsTheAssertionButIsStored)
{
    ChannelLogger::SetChannel("", false);
    // With a sink set, the failure is counted there and does not fail the test.
    EXPECT_EQ(sink.failedAsserts, 1);
    EXPECT_FALSE(ChannelLogger::CanLog(""));
    // Switched back on because the channel table outlives the test.
    ChannelLogger::SetChannel("", true);
}

TEST_F(LoggerModuleTest, AppliesTheChannelTableAndWritesThroughTheEngineLog)
{
    eng::LogCapture capture;
    ChannelLogger::SetLogger(nullptr);
    {
        // Lives only in this scope, so that the check after it sees the state the destructor
        // leaves.
        LoggerModule module;
        module.ModuleInit();
        // The module's own start-up line came before it had a sink.
        EXPECT_FALSE(capture.Contains("Core.Logger.LoggerModule initialized"));

        // The order matters: entries are compared with the module's configuration index by index.
        const struct {
            std::string_view channel;
            bool on;
        } table[] = {
            {LoggerChannels::CHANNEL_INITIALIZATION, false},
            {LoggerChannels::CHANNEL_EVENTS, false},
            {LoggerChannels::CHANNEL_TEST, true},
            {LoggerChannels::CHANNEL_PURCHASES, true},
            {LoggerChannels::CHANNEL_ADS, true},
            {LoggerChannels::CHANNEL_INPUT, false},
            {LoggerChannels::CHANNEL_MAP_OBJECTS, true},
            {LoggerChannels::CHANNEL_LEVELS, true},
            {LoggerChannels::CHANNEL_MENU, true},
            {LoggerChannels::CHANNEL_SERVISES, true},
        };
        const auto& configuration = module.channels().GetChannelsConfiguration();
        // Must stop the test on a mismatch, or the loop could index past the end of the
        // configuration.
        ASSERT_EQ(configuration.size(), std::size(table));
        for (std::size_t i = 0; i < std::size(table); ++i) {
            EXPECT_EQ(configuration[i].first, table[i].channel);
            EXPECT_EQ(ChannelLogger::CanLog(table[i].channel), table[i].on) << table[i].channel;
        }

        ChannelLogger::Log(LoggerChannels::CHANNEL_EVENTS, "Fire reload state event");
        ChannelLogger::Log(LoggerChannels::CHANNEL_LEVELS, "Level 3 built");
        EXPECT_FALSE(capture.Contains("Fire reload state event"));
        EXPECT_TRUE(capture.Contains("[Levels]Level 3 built"));

        // This channel is not in the table above, yet its messages must still come through.
        ChannelLogger::Log(LoggerChannels::CHANNEL_ERROR, "boom");
        EXPECT_TRUE(capture.Contains("[Error]boom"));
    }
    // A destroyed module leaves no dangling sink behind.
    EXPECT_EQ(ChannelLogger::GetLogger(), nullptr);
}

}  // namespace
