/*
 * Checks how the debug panel stores text lines, lays out its controls, runs their actions and
 * fades between nested menus. The tests call the panel directly and pass time to Update by hand,
 * so fades can be examined at exact points. Controls are reached either by index, where spacers
 * count too, or by name, with slashes between the levels of sub-menus.
 */
#include "game/debug/DebugPanelView.h"

#include "eng/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Game::Debug::DebugPanelView;
using Game::Debug::InputContentType;
using Kind = DebugPanelView::Control::Kind;

namespace {

std::vector<Kind> Kinds(const DebugPanelView& panel)
{
    std::vector<Kind> kinds;
    for (const auto& control : panel.controls()) {
        kinds.push_back(control.kind);
    }
    return kinds;
}

TEST(DebugPanelViewTest, TextLinesUpdateInPlaceAndNewKeysAppend)
{
    DebugPanelView panel;
    panel.SetDebugText("Level", "Level_3");
    panel.SetDebugText("Config version", "12");
    // Reuses the first key, so entry 0 changes in place and the count stays at two.
    panel.SetDebugText("Level", "Level_4");
    ASSERT_EQ(panel.texts().size(), 2u);
    EXPECT_EQ(panel.texts()[0].second, "Level: Level_4");
    EXPECT_EQ(panel.texts()[1].second, "Config version: 12");
}

TEST(DebugPanelViewTest, ASubMenuHasNoTextLines)
{
    // The capture has to exist before the rejected call, or its error would not be among the
    // entries searched below.
    eng::LogCapture log;
    DebugPanelView panel;
    DebugPanelView& sub = panel.AddSubMenu("Level");
    EXPECT_FALSE(sub.SetDebugText("Level", "x"));
    EXPECT_TRUE(sub.texts().empty());
    bool logged = false;
    for (const auto& entry : log.Entries()) {
        logged =
            logged || (entry.kind == eng::LogKind::Error && entry.message == "Can't add texts to submenu");
    }
    EXPECT_TRUE(logged);
}

TEST(DebugPanelViewTest, AnInputAlwaysStartsOnAnEvenCell)
{
    // The expected lists show where a spacer is needed. After one button in cell 0, a spacer fills
    // cell 1 so that the input takes cell 2 and its button cell 3; after two buttons the next cell
    // is already even.
    struct Case {
        int controlsBefore;
        std::vector<Kind> expected;
    };
    const Case cases[] = {
        {0, {Kind::Input, Kind::Button}},
        {1, {Kind::Button, Kind::Spacer, Kind::Input, Kind::Button}},
        {2, {Kind::Button, Kind::Button, Kind::Input, Kind::Button}},
        {3, {Kind::Button, Kind::Button, Kind::Button, Kind::Spacer, Kind::Input, Kind::Button}},
    };
    for (const Case& c : cases) {
        DebugPanelView panel;
        for (int i = 0; i < c.controlsBefore; ++i) {
            panel.AddButton("b" + std::to_string(i), [] {});
        }
        panel.AddInput(
            "Go", [](const std::string&) {}, "Number", InputContentType::IntegerNumber);
        EXPECT_EQ(Kinds(panel), c.expected) << c.controlsBefore << " controls before";
    }
    DebugPanelView panel;
    panel.AddEmptySpace();
    EXPECT_EQ(panel.controls()[0].name, "Dummy");
}

TEST(DebugPanelViewTest, ControlsRunTheirActionsOnlyWhenUsed)
{
    DebugPanelView panel;
    std::vector<std::string> heard;
    panel.AddToggle("Disable ads", true, [&](bool on) { heard.push_back(on ? "on" : "off"); });
    panel.AddInput(
        "Go to level", [&](const std::string& text) { heard.push_back("go " + text); }, "Level num",
        InputContentType::IntegerNumber);
    EXPECT_TRUE(heard.empty()) << "building a toggle or an input runs nothing";
    EXPECT_TRUE(panel.controls()[0].isOn);

    panel.SetInputText(2, "12");  // index 1 is the spacer after the toggle
    EXPECT_TRUE(heard.empty()) << "typing alone confirms nothing";
    // Index 3 is the input's confirm button, which passes on the text set at index 2.
    EXPECT_TRUE(panel.Click(3));
    // The toggle was created on, so a single click reports "off".
    EXPECT_TRUE(panel.Click(0));
    // Enter fills the named input and confirms it in one call.
    EXPECT_TRUE(panel.Enter("Go to level", "7"));
    EXPECT_EQ(heard, (std::vector<std::string>{"go 12", "off", "go 7"}));
    EXPECT_FALSE(panel.Press("Nothing here"));
    // An index past the end is answered with false, like an unknown name.
    EXPECT_FALSE(panel.Click(99));
}

TEST(DebugPanelViewTest, SubMenusNestTheirTitlesAndFadeTheirParent)
{
    DebugPanelView root;
    DebugPanelView& level = root.AddSubMenu("Level");
    DebugPanelView& deeper = level.AddSubMenu("Chunks");
    bool pressed = false;
    deeper.AddButton("Load", [&] { pressed = true; });
    EXPECT_FALSE(level.active()) << "a sub-menu is built hidden";

    root.Show("Game");
    // One full fade time brings the root to full alpha, giving the cross-fade below a known start.
    root.Update(DebugPanelView::kFadeSeconds);
    EXPECT_FLOAT_EQ(root.alpha(), 1.0f);
    // The path opens each sub-menu on the way before pressing the button, which is why both titles
    // are set afterwards.
    ASSERT_TRUE(root.Press("Level/Chunks/Load"));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(level.title(), "Game->Level");
    EXPECT_EQ(deeper.title(), "Game->Level->Chunks");

    // Halfway through, the root has dropped to 0.5 while the opened menu has risen to 0.5; the two
    // fades run together.
    root.Update(DebugPanelView::kFadeSeconds / 2);
    EXPECT_NEAR(root.alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(deeper.alpha(), 0.5f, 1e-4f);
    root.Update(DebugPanelView::kFadeSeconds / 2);
    EXPECT_TRUE(root.active()) << "a parent stays active while its sub-menu is open";
    EXPECT_FLOAT_EQ(root.alpha(), 0.0f);
    EXPECT_EQ(root.Shown(), &deeper);

    deeper.Hide();  // its back button
    EXPECT_TRUE(deeper.active()) << "deactivated only when the fade ends";
    // The fade back is split into 0.9 and 0.1 of its length to show that the closing menu stays
    // active until the very end.
    root.Update(DebugPanelView::kFadeSeconds * 0.9f);
    EXPECT_TRUE(deeper.active());
    EXPECT_NEAR(level.alpha(), 0.9f, 1e-4f) << "the parent fades back in at once";
    root.Update(DebugPanelView::kFadeSeconds * 0.1f);
    EXPECT_FALSE(deeper.active());
    EXPECT_FLOAT_EQ(level.alpha(), 1.0f);
    EXPECT_EQ(root.Shown(), &level);
}

TEST(DebugPanelViewTest, HideRunsItsActionAtOnceAndDeactivatesAfterTheFade)
{
    DebugPanelView panel;
    int hidden = 0;
    panel.Show("Game", [&] { ++hidden; });
    // Hiding begins before the panel has had a separate step to settle; one full fade time
    // afterwards is still enough to deactivate it.
    panel.Update(0.1f);
    panel.Hide();
    // The action has already run once here, before any further Update, while the panel itself is
    // still active.
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(panel.active());
    panel.Update(DebugPanelView::kFadeSeconds);
    EXPECT_FALSE(panel.active());
    EXPECT_EQ(panel.Shown(), nullptr);
}

}  // namespace
