/*
 * Drives layouts through the static layout events and checks what the controller does with them:
 * finding a layout object by name, registering it, fading it in or out and keeping the active and
 * previous entries. A test adds a hidden object, registers it with CreateLayout, sends an event
 * and steps the engine in fixed frames, so fades end at known times. Results are read from the
 * layout, from the recording logger's lines and from the analytics strings. World, tweens, logger
 * and events are shared between tests, so the fixture attaches itself in SetUp and detaches in
 * TearDown.
 */
#include "game/core/BaseLayout.h"
#include "game/core/ChannelLogger.h"
#include "game/core/LayoutEvents.h"
#include "game/core/LayoutNames.h"
#include "game/core/LoggerChannels.h"
#include "game/core/LumenoConfig.h"
#include "game/core/MenuLayoutController.h"

#include "RecordingLogger.h"

#include "eng/app/Engine.h"
#include "eng/core/Log.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using Core::Logger::ChannelLogger;
using Core::Logger::LoggerChannels;
using Core::Menu::BaseLayout;
using Core::Menu::LayoutNames;
using Core::Menu::MenuLayoutController;
using Events::LayoutEvents::LayoutEvents;

namespace {

// Adds nothing to the base layout. The text given to the base constructor appears in the log line
// for destruction, while the line for initialization uses the bare class name.
class TestLayout : public BaseLayout {
public:
    ENG_COMPONENT(TestLayout)
    TestLayout() : BaseLayout("Test.TestLayout") {}
};

// Not attached to an object in these tests; it serves as a registered layout's wrong type, so a
// typed lookup can be seen to fail.
class OtherLayout : public BaseLayout {
public:
    ENG_COMPONENT(OtherLayout)
    OtherLayout() : BaseLayout("Test.OtherLayout") {}
};

// Advance divides by this and adds 0.5 before the cast, because a quotient such as 0.48 / 0.01 may
// land just below 48 and would be cut to 47 frames. Time checks leave a margin of about two frames
// on either side.
constexpr double kFrame = 0.01;

class MenuLayoutControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The logger and its channels are set before the controller starts, so initialization
        // lines reach the sink.
        ChannelLogger::SetLogger(&sink);
        ChannelLogger::SetChannel(LoggerChannels::CHANNEL_EVENTS, true);
        ChannelLogger::SetChannel(LoggerChannels::CHANNEL_INITIALIZATION, true);
        // Both arguments are views, so they are copied into an owned string. The handler captures
        // the fixture, which is why its id is kept for TearDown.
        tracked = LayoutEvents::OnLayoutStateTracked().Subscribe(
            [this](std::string_view event, std::string_view id) {
                analytics.push_back(std::string(event) + " " + std::string(id));
            });
        container = &world().CreateObject("MainMenu");
        menu.ControllerInit();
    }
    void TearDown() override
    {
        // The controller goes first, while the layouts it registered still exist in the world.
        menu.ControllerDestroy();
        LayoutEvents::OnLayoutStateTracked().Unsubscribe(tracked);
        world().Clear();
        eng::TweenManager::Main().KillAll();
        // The logger pointer leads to a member of this fixture, so it is cleared after the last
        // step that might log and before the fixture is gone.
        ChannelLogger::SetLogger(nullptr);
    }

    static eng::World& world() { return eng::World::Main(); }

    // A hidden layout object under parent.
    template <class T = TestLayout>
    T& AddLayoutObject(const std::string& name, eng::SceneObject& parent)
    {
        eng::SceneObject& object = world().CreateObject(name, &parent.transform());
        T& layout = object.AddComponent<T>();
        object.SetActive(false);
        return layout;
    }

    // Runs frames until `seconds` of game time have passed.
    void Advance(double seconds) { engine.RunFrames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }

    // Members are destroyed in reverse order, so the sink outlives the controller and the engine.
    RecordingLogger sink;
    std::vector<std::string> analytics;
    std::uint64_t tracked = 0;
    eng::SceneObject* container = nullptr;
    MenuLayoutController menu;
    eng::Engine engine;
};

TEST_F(MenuLayoutControllerTest, OpensAndClosesByNameWithTheirFades)
{
    TestLayout& settings = AddLayoutObject("Settings", *container);
    // The returned pointer is the component already on the object: CreateLayout registers an
    // existing layout and doesn't build a second one.
    ASSERT_EQ(menu.CreateLayout<TestLayout>(container->transform(), "Settings"), &settings);
    EXPECT_TRUE(sink.Has("[Initialization]Layout init: TestLayout"));
    EXPECT_FALSE(settings.IsLayoutActive());

    LayoutEvents::SendSetLayoutActiveEvent("Settings", true);
    EXPECT_TRUE(sink.Has("[Events]Set layout active: Settings, active state: True"));
    EXPECT_TRUE(settings.gameObject().activeSelf());
    EXPECT_TRUE(settings.IsLayoutActive());
    // The layout counts as active at once, before a frame has run, but starts fully transparent;
    // the fade only changes its opacity.
    EXPECT_EQ(settings.layoutGroup()->alpha, 0.0f);
    EXPECT_EQ(menu.ActiveLayout().first, "Settings");
    // A show takes 0.5 s, so 48 frames end just before it and the 4 frames that follow go just
    // past it.
    Advance(0.48);
    EXPECT_LT(settings.layoutGroup()->alpha, 1.0f);
    Advance(0.04);
    EXPECT_EQ(settings.layoutGroup()->alpha, 1.0f);
    EXPECT_FALSE(settings.tween().IsActive());

    LayoutEvents::SendSetLayoutActiveEvent("Settings", false);
    // The state and the active entry change with the request, while the object stays on until the
    // fade is over. Code that asks whether a layout is active therefore gets the requested state,
    // not what is still visible.
    EXPECT_FALSE(settings.IsLayoutActive());
    EXPECT_EQ(menu.ActiveLayout().first, "");
    Advance(0.48);
    EXPECT_TRUE(settings.gameObject().activeSelf());
    Advance(0.04);
    EXPECT_FALSE(settings.gameObject().activeSelf());
    EXPECT_EQ(settings.layoutGroup()->alpha, 0.0f);
    EXPECT_EQ(analytics,
              (std::vector<std::string>{"layout_activated Settings", "layout_deactivated Settings"}));
}

TEST_F(MenuLayoutControllerTest, HideLastsTheLargerOfATenthAndHalfTheOpacity)
{
    TestLayout& layout = AddLayoutObject("Panel", *container);
    menu.CreateLayout<TestLayout>(container->transform(), "Panel");
    struct Case {
        float alpha;
        double seconds;
    };
    for (const Case& c : {Case{1.0f, 0.5}, Case{0.5f, 0.25}, Case{0.1f, 0.1}, Case{0.0f, 0.1}}) {
        SCOPED_TRACE(c.alpha);
        LayoutEvents::SendSetLayoutActiveEvent("Panel", true);
        // Longer than the 0.5 s show, so no running fade overwrites the opacity set in the next
        // line.
        Advance(0.6);
        layout.layoutGroup()->alpha = c.alpha;
        LayoutEvents::SendSetLayoutActiveEvent("Panel", false);
        // The object must still be on 0.02 s before the expected end and off 0.02 s after it,
        // which pins the duration from both sides.
        Advance(c.seconds - 0.02);
        EXPECT_TRUE(layout.gameObject().activeSelf());
        Advance(0.04);
        EXPECT_FALSE(layout.gameObject().activeSelf());
    }
}

TEST_F(MenuLayoutControllerTest, ARequestDuringAFadeCompletesItFirst)
{
    TestLayout& layout = AddLayoutObject("Panel", *container);
    menu.CreateLayout<TestLayout>(container->transform(), "Panel");

    // Hiding while the show runs: the show jumps to full, so the hide takes 0.5 s.
    LayoutEvents::SendSetLayoutActiveEvent("Panel", true);
    Advance(0.2);
    LayoutEvents::SendSetLayoutActiveEvent("Panel", false);
    // A hide started from the partial opacity reached after 0.2 s would be shorter than 0.5 s, so
    // an object still on at 0.46 s shows that the opacity was first brought to 1.
    Advance(0.46);
    EXPECT_TRUE(layout.gameObject().activeSelf());
    Advance(0.08);
    EXPECT_FALSE(layout.gameObject().activeSelf());

    // Showing while showing: the fade jumps to its end and nothing else happens.
    LayoutEvents::SendSetLayoutActiveEvent("Panel", true);
    Advance(0.1);
    LayoutEvents::SendSetLayoutActiveEvent("Panel", true);
    EXPECT_EQ(layout.layoutGroup()->alpha, 1.0f);
    EXPECT_FALSE(layout.tween().IsActive());

    // Hiding while hiding: the object is switched off at once and the first
    // request is answered; the second, asking for the state already reached,
    // is not.
    int answers = 0;
    // Each callback adds a different amount, so the sum tells who answered: 1 for the first with
    // success, 100 for the first with failure, 10 for a later one. A total of 1 means one
    // successful answer and no others.
    layout.SetActiveStateSync([&](bool ok) { answers += ok ? 1 : 100; }, false);
    Advance(0.1);
    layout.SetActiveStateSync([&](bool) { answers += 10; }, false);
    EXPECT_FALSE(layout.gameObject().activeSelf());
    EXPECT_EQ(answers, 1);

    // A show never answers.
    layout.SetActiveStateSync([&](bool) { answers += 10; }, true);
    Advance(0.6);
    EXPECT_EQ(answers, 1);
}

TEST_F(MenuLayoutControllerTest, OnlyTheOwnerActsAndEverySendIsReported)
{
    // A second controller hears the same events as the fixture's, so each has to ignore names that
    // it hasn't registered.
    eng::SceneObject& otherContainer = world().CreateObject("GreenhouseMenu");
    MenuLayoutController otherMenu;
    otherMenu.ControllerInit();
    TestLayout& mine = AddLayoutObject("Mine", *container);
    TestLayout& theirs = AddLayoutObject("Theirs", otherContainer);
    menu.CreateLayout<TestLayout>(container->transform(), "Mine");
    otherMenu.CreateLayout<TestLayout>(otherContainer.transform(), "Theirs");

    LayoutEvents::SendSetLayoutActiveEvent("Theirs", true);
    EXPECT_TRUE(theirs.IsLayoutActive());
    EXPECT_FALSE(mine.IsLayoutActive());
    EXPECT_EQ(menu.ActiveLayout().first, "");
    EXPECT_EQ(otherMenu.ActiveLayout().first, "Theirs");

    // Asking again for the state it is in, and a name nobody owns: still logged and reported.
    Advance(0.6);
    // Only the log lines are cleared. The analytics list keeps the first activation, which is why
    // it holds 3 entries after the two sends below.
    sink.lines.clear();
    LayoutEvents::SendSetLayoutActiveEvent("Theirs", true);
    LayoutEvents::SendSetLayoutActiveEvent("Nobody", false);
    EXPECT_EQ(sink.lines,
              (std::vector<std::string>{"[Events]Set layout active: Theirs, active state: True",
                                        "[Events]Set layout active: Nobody, active state: False"}));
    EXPECT_EQ(analytics.back(), "layout_deactivated Nobody");
    EXPECT_EQ(analytics.size(), 3u);

    // A destroyed controller hears nothing more and has destroyed its layouts.
    otherMenu.ControllerDestroy();
    // The line carries the name passed to the base constructor, not the name of the object.
    EXPECT_TRUE(sink.Has("[Initialization]Test.TestLayout destroyed"));
    LayoutEvents::SendSetLayoutActiveEvent("Theirs", false);
    // The layout component is still there and keeps its last state, because the controller that
    // would have acted on the request no longer listens.
    EXPECT_TRUE(theirs.IsLayoutActive());
}

// Showing a second layout doesn't hide the first; it moves the first into the previous entry.
TEST_F(MenuLayoutControllerTest, ActiveAndPreviousEntriesFollowShowsAndHides)
{
    AddLayoutObject("A", *container);
    AddLayoutObject("B", *container);
    menu.CreateLayout<TestLayout>(container->transform(), "A");
    menu.CreateLayout<TestLayout>(container->transform(), "B");
    LayoutEvents::SendSetLayoutActiveEvent("A", true);
    LayoutEvents::SendSetLayoutActiveEvent("B", true);
    EXPECT_EQ(menu.ActiveLayout().first, "B");
    EXPECT_EQ(menu.PreviousLayout().first, "A");
    // A is still shown although B holds the active entry, so this question is answered from the
    // layouts' own state. The unregistered name X does no harm.
    EXPECT_TRUE(menu.IsAnyLayoutActive({"X", "A"}));
    LayoutEvents::SendSetLayoutActiveEvent("A", false);  // not the active one: entries stay
    EXPECT_EQ(menu.ActiveLayout().first, "B");
    LayoutEvents::SendSetLayoutActiveEvent("B", false);
    // Hiding the active layout clears both entries; the previous one is not promoted to active.
    EXPECT_EQ(menu.ActiveLayout().first, "");
    EXPECT_EQ(menu.PreviousLayout().first, "");
    EXPECT_EQ(menu.PreviousLayout().second, nullptr);
}

TEST_F(MenuLayoutControllerTest, FindLayoutRulesAndLookups)
{
    // A direct child of the name decides, even without a layout.
    eng::SceneObject& ghost = world().CreateObject("Shop", &container->transform());
    eng::SceneObject& group = world().CreateObject("Group", &container->transform());
    AddLayoutObject("Shop", group);
    TestLayout& deep = AddLayoutObject("Deep", group);
    (void)ghost;
    // The search stops at the direct child called Shop, which has no layout, and doesn't go on to
    // the Shop inside Group that has one. A plain object with the same name can therefore hide a
    // layout further down.
    EXPECT_EQ(menu.CreateLayout<TestLayout>(container->transform(), "Shop"), nullptr);
    EXPECT_EQ(menu.GetLayout("Shop"), nullptr);
    // Otherwise depth first.
    EXPECT_EQ(menu.CreateLayout<TestLayout>(container->transform(), "Deep"), &deep);
    EXPECT_EQ(menu.GetLayout<TestLayout>("Deep"), &deep);
    // The name matches but the type doesn't, and the result is null instead of a pointer to the
    // wrong class.
    EXPECT_EQ(menu.GetLayout<OtherLayout>("Deep"), nullptr);

    eng::LogCapture capture;
    EXPECT_EQ(menu.GetLayout<TestLayout>("Missing"), nullptr);
    // A failed typed lookup logs the type asked for, so the message tells which screen is missing.
    EXPECT_TRUE(capture.Contains("Failed to find layout"));
    EXPECT_TRUE(capture.Contains("TestLayout"));

    // A layout that died with its object counts as not registered.
    world().DestroyImmediate(&deep.gameObject());
    EXPECT_EQ(menu.GetLayout("Deep"), nullptr);
    // Neither a request nor a removal may touch the destroyed component, so the controller has to
    // notice that it is gone before using its entry.
    LayoutEvents::SendSetLayoutActiveEvent("Deep", true);
    menu.RemoveLayout<TestLayout>("Deep");
    EXPECT_TRUE(menu.GetAllLayouts().empty());
}

// The names are worked out on each call from the current configuration, so a name stored earlier
// can be out of date once another record is installed.
TEST_F(MenuLayoutControllerTest, LevelEndScreenNamesFollowTheFlow)
{
    for (bool newFlow : {true, false}) {
        auto config = std::make_shared<Game::Config::LumenoConfig>();
        config->levelCompleteFlow.newFlow = newFlow;
        Game::Config::LumenoConfig::SetCurrent(config);
        EXPECT_EQ(LayoutNames::LEVEL_COMPLETE_LAYOUT(),
                  newFlow ? "LevelCompleteLayout" : "LevelCompleteLayoutOld");
        EXPECT_EQ(LayoutNames::LEVEL_FAILED_LAYOUT(), newFlow ? "LevelFailedLayoutNew" : "LevelFailedLayout");
    }
    // The installed record is shared by the process; left in place, it would change the defaults
    // that other tests read.
    Game::Config::LumenoConfig::SetCurrent(nullptr);
}

}  // namespace
