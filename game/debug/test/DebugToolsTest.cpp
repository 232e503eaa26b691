/*
 * Checks the rules that decide whether debug tools are available, the parsing of typed whole
 * numbers, the frame time readout and the error console. The first three are tested through plain
 * function calls, with the process environment as the only outside state. The console tests need
 * an engine and the main world, since a console is a component that registers itself as the single
 * instance and listens to the log. Each of them creates a console, calls Init with whether the
 * device is a debug one, and then logs or runs a frame to see the effect.
 */
#include "game/debug/DebugDevice.h"
#include "game/debug/DebugOverlays.h"
#include "game/debug/DebugPanels.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using Game::Debug::DebugDevice;
using Game::Debug::DebugErrorConsole;
using Game::Debug::FPSPanel;

namespace {

// All eight combinations of built && (localSwitch || server): without the build neither switch
// counts, and with it either one is enough.
TEST(DebugDeviceTest, ToolsNeedTheBuildAndALocalSwitchOrTheServersWord)
{
    struct Case {
        bool built, localSwitch, server, expected;
    };
    const Case cases[] = {
        {false, false, false, false}, {false, true, false, false}, {false, false, true, false},
        {false, true, true, false},   {true, false, false, false}, {true, true, false, true},
        {true, false, true, true},    {true, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DebugDevice::Decide(c.built, c.localSwitch, c.server), c.expected)
            << "built " << c.built << " switch " << c.localSwitch << " server " << c.server;
    }
}

TEST(DebugDeviceTest, TheEnvironmentSwitchIsExactlyOne)
{
    const char* name = DebugDevice::kEnvironmentSwitch.data();
    const char* before = std::getenv(name);
    // The old value is copied because setenv and unsetenv may invalidate the pointer getenv
    // returned.
    const std::optional<std::string> saved =
        before != nullptr ? std::optional<std::string>(before) : std::nullopt;
    // "11" guards against matching only the first character, and "true" against accepting other
    // words for on.
    for (const auto& [value, on] :
         {std::pair{"1", true}, {"0", false}, {"true", false}, {"", false}, {"11", false}}) {
        ::setenv(name, value, 1);
        EXPECT_EQ(DebugDevice::EnvironmentSwitchOn(), on) << "\"" << value << "\"";
    }
    ::unsetenv(name);
    EXPECT_FALSE(DebugDevice::EnvironmentSwitchOn());
    // The checks above are EXPECT, not ASSERT, so a failure still reaches this restore. A variable
    // that was unset before stays unset.
    if (saved) {
        ::setenv(name, saved->c_str(), 1);
    }
}

TEST(DebugToolsTest, WholeNumbersAreDigitsWithAnOptionalSign)
{
    using Game::Debug::ParseWholeNumber;
    EXPECT_EQ(ParseWholeNumber("12"), 12);
    EXPECT_EQ(ParseWholeNumber("-3"), -3);
    EXPECT_EQ(ParseWholeNumber("+7"), 7);
    // The whole text must be the number, so spaces, separators and a lone sign fail; 99999999999
    // has the right form but exceeds a 32-bit int.
    for (const char* bad : {"", "abc", "1.5", "12a", " 12", "+", "-", "99999999999", "1,000"}) {
        EXPECT_EQ(ParseWholeNumber(bad), std::nullopt) << "\"" << bad << "\"";
    }
}

TEST(FPSPanelTest, SettlesOnTheFrameTimeAndReadsIt)
{
    float smoothed = 0.0f;
    // Each step closes a tenth of the gap, so after 600 frames the share left is 0.9^600, far
    // below the tolerance.
    for (int frame = 0; frame < 600; ++frame) {
        smoothed = FPSPanel::Smooth(smoothed, 1.0f / 60.0f);
    }
    EXPECT_NEAR(smoothed, 1.0f / 60.0f, 1e-6f);
    EXPECT_EQ(FPSPanel::Text(smoothed), "16.7 ms (60 fps)");
    EXPECT_FLOAT_EQ(FPSPanel::Smooth(0.0f, 0.05f), 0.005f) << "a tenth of the way";
    EXPECT_EQ(FPSPanel::Text(0.0f), "0.0 ms (0 fps)") << "no division by a zero frame time";
    // The size is a fortieth of the argument: 960 / 40 = 24.
    EXPECT_EQ(FPSPanel::FontSize(960), 24);
    EXPECT_EQ(FPSPanel::FontSize(1000), 25);
}

class DebugErrorConsoleTest : public ::testing::Test {
protected:
    // Clears the main world while the engine member still exists, so no console stays the instance
    // for the next test.
    void TearDown() override { eng::World::Main().Clear(); }
    DebugErrorConsole& MakeConsole(const char* name)
    {
        return eng::World::Main().CreateObject(name).AddComponent<DebugErrorConsole>();
    }
    eng::Engine engine;
};

TEST_F(DebugErrorConsoleTest, ErrorsAndExceptionsOfTheLogShowTheConsole)
{
    DebugErrorConsole& console = MakeConsole("Console");
    console.Init(true);
    ASSERT_EQ(DebugErrorConsole::Instance(), &console);
    // Keeps the deliberate error out of the test output; the console receives log entries
    // regardless of this setting.
    eng::Log::SetStderrEnabled(false);
    eng::LogInfo("level", "a level loaded");
    eng::LogWarning("level", "a slow frame");
    EXPECT_FALSE(console.visible()) << "information and warnings do not count";
    eng::LogError("store", "the settings could not be saved");
    eng::Log::SetStderrEnabled(true);
    console.LogMessageReceived("bad cast", "at Level.cpp:10", DebugErrorConsole::Kind::Exception);
    EXPECT_TRUE(console.visible());
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"[ERR] [store] the settings could not be saved", "[EX] bad cast"}));
    // Each entry is its line, a newline, the stack trace and two newlines. The logged error has no
    // trace, hence three newlines in a row.
    EXPECT_EQ(console.infoToCopy(),
              "[ERR] [store] the settings could not be saved\n\n\n[EX] bad cast\nat Level.cpp:10\n\n");
    console.Dismiss();
    EXPECT_FALSE(console.visible());
    console.LogMessageReceived("again", "", DebugErrorConsole::Kind::Error);
    EXPECT_TRUE(console.visible()) << "the next error shows it again";
}

// A refused console's object is gone after the next frame, so the references other and second must
// not be used past RunFrames.
TEST_F(DebugErrorConsoleTest, OnlyTheFirstConsoleOfADebugDeviceLives)
{
    DebugErrorConsole& other = MakeConsole("NotDebug");
    other.Init(false);
    engine.RunFrames(1);
    EXPECT_EQ(eng::World::Main().Find("NotDebug"), nullptr) << "no console on other devices";
    EXPECT_EQ(DebugErrorConsole::Instance(), nullptr);

    DebugErrorConsole& first = MakeConsole("First");
    first.Init(true);
    DebugErrorConsole& second = MakeConsole("Second");
    second.Init(true);
    engine.RunFrames(1);
    EXPECT_EQ(eng::World::Main().Find("Second"), nullptr);
    // The second Init leaves the registered instance alone instead of taking it over.
    EXPECT_EQ(DebugErrorConsole::Instance(), &first);
    eng::World::Main().Clear();
    // Destroying the live console must also clear the instance, or callers would get a dangling
    // pointer.
    EXPECT_EQ(DebugErrorConsole::Instance(), nullptr);
    eng::Log::SetStderrEnabled(false);
    eng::LogError("after", "the console is gone");  // reaches no dead console
    eng::Log::SetStderrEnabled(true);
}

}  // namespace
