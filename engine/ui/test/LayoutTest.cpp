#include "UiFixture.h"

#include "eng/ui/ContentSizeFitter.h"
#include "eng/ui/GridLayoutGroup.h"
#include "eng/ui/HorizontalOrVerticalLayoutGroup.h"
#include "eng/ui/LayoutElement.h"

#include <vector>

namespace {

using eng::Rect;

class LayoutTest : public UiFixture {
protected:
    // A 500 x 300 panel whose lower-left corner is at (0, 0) on the screen.
    eng::RectTransform& Panel()
    {
        auto& p = Element("Panel", {0, 0}, {500, 300});
        p.anchorMin = p.anchorMax = p.pivot = {0, 0};
        return p;
    }
    eng::LayoutElement& Child(eng::RectTransform& parent, const std::string& name, float minW, float prefW,
                              float flexW, float prefH = 40)
    {
        auto& rt = Element(name, {0, 0}, {10, 10}, &parent.gameObject());
        auto& le = rt.gameObject().AddComponent<eng::LayoutElement>();
        le.minWidth = minW;
        le.preferredWidth = prefW;
        le.flexibleWidth = flexW;
        le.preferredHeight = prefH;
        return le;
    }
    std::vector<Rect> ChildRects(eng::RectTransform& parent)
    {
        std::vector<Rect> out;
        for (auto* t : parent.transform().children()) {
            out.push_back(t->gameObject().GetComponent<eng::RectTransform>()->WorldRect());
        }
        return out;
    }
};

TEST_F(LayoutTest, HorizontalShareGoesMinToPreferredThenByFlexible)
{
    auto& panel = Panel();
    auto& group = panel.gameObject().AddComponent<eng::HorizontalLayoutGroup>();
    group.padding = {10, 20, 5, 15};
    group.spacing = 10;
    group.childAlignment = eng::TextAnchor::MiddleCenter;
    Child(panel, "A", 50, 100, 0);
    Child(panel, "B", 50, 100, 1);
    Child(panel, "C", 50, 100, 3);
    auto& ignored = Child(panel, "Ignored", 50, 100, 0);
    ignored.ignoreLayout = true;

    struct Case {
        float width;
        float a, b, c;  // widths
    };
    // Inner width = width - 30 padding - 20 spacing.
    const Case cases[] = {
        {200, 50, 50, 50},                    // below the total min: everyone at min (overflowing)
        {250, 66.6667f, 66.6667f, 66.6667f},  // a third of the way from min to preferred
        {350, 100, 100, 100},                 // exactly preferred
        {750, 100, 200, 400},                 // 400 spare shared 1 : 3
    };
    for (const auto& c : cases) {
        panel.sizeDelta.x = c.width;
        ui.UpdateLayout();
        const auto r = ChildRects(panel);
        SCOPED_TRACE(c.width);
        EXPECT_NEAR(r[0].width, c.a, 1e-3f);
        EXPECT_NEAR(r[1].width, c.b, 1e-3f);
        EXPECT_NEAR(r[2].width, c.c, 1e-3f);
        EXPECT_NEAR(r[0].x, 10, 1e-3f);
        EXPECT_NEAR(r[1].x, r[0].xMax() + 10, 1e-3f);
        // Across: preferred height 40, centred in the inner height 280 (top 5, bottom 15).
        EXPECT_NEAR(r[0].height, 40, 1e-3f);
        EXPECT_NEAR(r[0].y, 15 + (280 - 40) * 0.5f, 1e-3f);
        EXPECT_NEAR(r[3].width, 10, 1e-3f);  // left alone
    }
    const auto& sizes = panel.layoutSizes(0);
    EXPECT_FLOAT_EQ(sizes.min, 30 + 150 + 20);
    EXPECT_FLOAT_EQ(sizes.preferred, 30 + 300 + 20);
    EXPECT_FLOAT_EQ(sizes.flexible, 4);
}

// The layout finds each element's components once and again only when the
// object's list changes: components added, destroyed and replaced after a
// pass, and a move to another parent, are seen by the next pass.
TEST_F(LayoutTest, ComponentChangesBetweenPassesAreSeen)
{
    auto& panel = Panel();
    auto& group = panel.gameObject().AddComponent<eng::HorizontalLayoutGroup>();
    group.childControlWidth = true;
    Child(panel, "A", 0, 100, 0);
    auto& b = Element("B", {0, 0}, {10, 10}, &panel.gameObject());
    auto width = [&](eng::RectTransform& rt) {
        ui.UpdateLayout();
        return rt.WorldRect().width;
    };
    EXPECT_NEAR(width(b), 0, 1e-3f);  // no layout element: nothing preferred

    auto& added = b.gameObject().AddComponent<eng::LayoutElement>();
    added.preferredWidth = 120;
    EXPECT_NEAR(width(b), 120, 1e-3f);

    world.DestroyImmediate(&added);
    EXPECT_NEAR(width(b), 0, 1e-3f);
    world.RunDestroy();
    b.gameObject().AddComponent<eng::LayoutElement>().preferredWidth = 80;  // same count as before
    EXPECT_NEAR(width(b), 80, 1e-3f);

    b.gameObject().GetComponent<eng::LayoutElement>()->ignoreLayout = true;
    EXPECT_NEAR(width(b), 80, 1e-3f);  // left alone now: keeps its last width

    // Under a new parent without a layout group, sized by its own sizeDelta.
    auto& other = Element("Other", {0, 0}, {300, 300});
    b.transform().SetParent(&other.transform(), false);
    b.sizeDelta = {33, 33};
    EXPECT_NEAR(width(b), 33, 1e-3f);
    world.DestroyImmediate(&other);
    world.RunDestroy();
    ui.UpdateLayout();
}

// An offset moves an element off its laid-out place, in both axes and in a
// grid as well, without moving its neighbours; the next pass keeps it there
// and a zero offset brings it back.
TEST_F(LayoutTest, AnOffsetShiftsAnElementFromItsPlaceAndKeepsItsRoom)
{
    auto& panel = Panel();
    auto& group = panel.gameObject().AddComponent<eng::VerticalLayoutGroup>();
    group.spacing = 10;
    auto& first = Child(panel, "First", 0, 100, 0, 50);
    Child(panel, "Second", 0, 100, 0, 30);
    ui.UpdateLayout();
    const auto placed = ChildRects(panel);
    first.offset = {20.0f, -50.0f};
    for (int pass = 0; pass < 2; ++pass) {
        ui.UpdateLayout();
        const auto r = ChildRects(panel);
        ExpectRect(r[0], placed[0].x + 20, placed[0].y - 50, placed[0].width, placed[0].height);
        ExpectRect(r[1], placed[1].x, placed[1].y, placed[1].width, placed[1].height);
    }
    first.offset = {0.0f, 0.0f};
    ui.UpdateLayout();
    EXPECT_NEAR(ChildRects(panel)[0].y, placed[0].y, 1e-3f);

    auto& gridPanel = Element("GridPanel", {0, 0}, {300, 300});
    auto& grid = gridPanel.gameObject().AddComponent<eng::GridLayoutGroup>();
    grid.cellSize = {100, 50};
    Child(gridPanel, "Cell0", 0, 0, 0);
    auto& cell = Child(gridPanel, "Cell1", 0, 0, 0);
    ui.UpdateLayout();
    const Rect before = ChildRects(gridPanel)[1];
    cell.offset = {0.0f, 15.0f};
    ui.UpdateLayout();
    EXPECT_NEAR(ChildRects(gridPanel)[1].y, before.y + 15, 1e-3f);
    EXPECT_NEAR(ChildRects(gridPanel)[1].x, before.x, 1e-3f);
}

TEST_F(LayoutTest, VerticalAlignmentReverseAndUncontrolledSizes)
{
    auto& panel = Panel();
    auto& group = panel.gameObject().AddComponent<eng::VerticalLayoutGroup>();
    group.spacing = 5;
    group.childControlWidth = false;
    group.childControlHeight = true;
    group.childAlignment = eng::TextAnchor::LowerRight;
    Child(panel, "Top", 0, 0, 0, 50);
    Child(panel, "Bottom", 0, 0, 0, 30);
    ui.UpdateLayout();
    auto r = ChildRects(panel);
    // 85 of content pushed to the bottom; widths kept (10) and pushed right.
    ExpectRect(r[0], 490, 35, 10, 50);
    ExpectRect(r[1], 490, 0, 10, 30);

    group.reverseArrangement = true;
    group.childForceExpandHeight = true;
    ui.UpdateLayout();
    r = ChildRects(panel);
    // Force-expand shares the 215 spare height evenly; the order flips.
    ExpectRect(r[1], 490, 162.5f, 10, 137.5f);
    EXPECT_NEAR(r[0].height, 50 + 107.5f, 1e-3f);
    EXPECT_NEAR(r[0].y, 0, 1e-3f);
}

TEST_F(LayoutTest, GridFillsFromCornerWithConstraints)
{
    auto& panel = Panel();
    auto& grid = panel.gameObject().AddComponent<eng::GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 20};
    grid.padding = {5, 5, 5, 5};
    for (int i = 0; i < 5; ++i) {
        Element("Cell" + std::to_string(i), {0, 0}, {1, 1}, &panel.gameObject());
    }
    ui.UpdateLayout();
    auto r = ChildRects(panel);
    // 500 wide fits 4 columns: row 1 has 4 cells, row 2 one; from the top-left.
    ExpectRect(r[0], 5, 300 - 5 - 50, 100, 50);
    ExpectRect(r[3], 5 + 330, 245, 100, 50);
    ExpectRect(r[4], 5, 245 - 70, 100, 50);
    EXPECT_FLOAT_EQ(panel.layoutSizes(1).preferred, 10 + 50 * 2 + 20);

    grid.constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 2;
    grid.startCorner = eng::GridLayoutGroup::Corner::LowerRight;
    grid.childAlignment = eng::TextAnchor::LowerRight;
    ui.UpdateLayout();
    r = ChildRects(panel);
    // 2 columns, 3 rows, filled from the lower right going left then up.
    ExpectRect(r[0], 500 - 5 - 100, 5, 100, 50);
    ExpectRect(r[1], 500 - 5 - 210, 5, 100, 50);
    ExpectRect(r[4], 500 - 5 - 100, 5 + 140, 100, 50);
    EXPECT_FLOAT_EQ(panel.layoutSizes(0).preferred, 10 + 210);
}

TEST_F(LayoutTest, ContentSizeFitterWrapsNestedGroups)
{
    auto& list = Element("List", {0, 0}, {0, 0});
    list.anchorMin = list.anchorMax = {0, 1};
    list.pivot = {0, 1};
    auto& column = list.gameObject().AddComponent<eng::VerticalLayoutGroup>();
    column.padding = {4, 4, 8, 8};
    column.spacing = 2;
    auto& fitter = list.gameObject().AddComponent<eng::ContentSizeFitter>();
    fitter.horizontalFit = eng::ContentSizeFitter::FitMode::PreferredSize;
    fitter.verticalFit = eng::ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        auto& row = Element("Row" + std::to_string(i), {0, 0}, {0, 0}, &list.gameObject());
        row.gameObject().AddComponent<eng::HorizontalLayoutGroup>().spacing = 3;
        for (int j = 0; j <= i; ++j) {
            Child(row, "Item", 0, 20, 0, 10 + 5.0f * static_cast<float>(i));
        }
    }
    ui.UpdateLayout();
    // Widest row: 3 items of 20 and 2 gaps of 3; rows 10, 15 and 20 high.
    EXPECT_FLOAT_EQ(list.size().x, 8 + 66);
    EXPECT_FLOAT_EQ(list.size().y, 16 + 45 + 4);
    ExpectRect(list.WorldRect(), 0, 1920 - 65, 74, 65);
    const auto rows = ChildRects(list);
    ExpectRect(rows[2], 4, 1920 - 65 + 8, 66, 20);

    fitter.verticalFit = eng::ContentSizeFitter::FitMode::Unconstrained;
    list.sizeDelta.y = 500;
    ui.UpdateLayout();
    EXPECT_FLOAT_EQ(list.size().y, 500);
}

}  // namespace
