/*
 * Checks the layout arithmetic of the UI: the canvas scale is worked out from the screen size,
 * then element rects are resolved from anchors, pivot, position and size against the parent's
 * rect. The tests change fields on elements made by the fixture and call UpdateLayout before they
 * compare world rects, which are in screen pixels from the lower-left corner. Unless a test passes
 * another size, the expected numbers rest on a 1080 x 1920 screen, where the canvas scale is 1 and
 * units equal pixels.
 */
#include "UiFixture.h"

#include "eng/ui/SafeArea.h"

namespace {

using eng::Rect;

struct ScaleCase {
    int width;
    int height;
    float match;
    float scale;
};

TEST_F(UiFixture, CanvasScaleFollowsWidthOrHeightGeometrically)
{
    const ScaleCase cases[] = {
        {1080, 1920, 0.0f, 1.0f},        {540, 960, 0.0f, 0.5f},      {540, 960, 1.0f, 0.5f},
        {1080, 1080, 0.0f, 1.0f},        {1080, 1080, 1.0f, 0.5625f}, {1080, 1080, 0.5f, 0.75f},
        {2160, 1920, 0.5f, 1.41421356f},
    };
    for (const auto& c : cases) {
        canvas->matchWidthOrHeight = c.match;
        ui.UpdateLayout(c.width, c.height);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f)
            << c.width << "x" << c.height << " match " << c.match;
        // The canvas covers the screen whatever the scale.
        ExpectRect(canvas->rectTransform().WorldRect(), 0, 0, static_cast<float>(c.width),
                   static_cast<float>(c.height));
        EXPECT_NEAR(canvas->rectTransform().size().x * c.scale, static_cast<float>(c.width), 1e-2f);
    }
    // A constant scale ignores the reference size: 800 x 600 pixels at scale 2 leave 400 x 300
    // canvas units. rect() is relative to the pivot, here the centre, hence the corner at (-200,
    // -150).
    canvas->scaleMode = eng::CanvasScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2.0f;
    ui.UpdateLayout(800, 600);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    ExpectRect(canvas->rectTransform().rect(), -200, -150, 400, 300);
}

struct RectCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected;  // screen pixels, parent 400 x 200 with its lower-left corner at (100, 50)
};

// Size is the parent's size times the anchor span, plus sizeDelta; the corner is the anchor point
// plus position, less pivot times size. For the top-right case the anchor is (500, 250), the pivot
// lands on (490, 240), and taking off 40 x 20 gives (450, 220). With stretched anchors a negative
// sizeDelta shrinks the rect: 400 - 20 = 380 wide.
TEST_F(UiFixture, RectFromAnchorsPivotPositionAndSize)
{
    auto& parent = Element("Parent", {0, 0}, {400, 200});
    // Anchors and pivot all at the lower left make anchoredPosition the parent's corner in pixels,
    // which the expected rects build on.
    parent.anchorMin = parent.anchorMax = {0, 0};
    parent.pivot = {0, 0};
    parent.anchoredPosition = {100, 50};
    const RectCase cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {40, 20},
         {280, 140, 40, 20}},
        {"lower-left pivot at offset", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {40, 20}, {110, 55, 40, 20}},
        {"top-right anchor, top-right pivot",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {40, 20},
         {450, 220, 40, 20}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 70, 380, 160}},
        {"stretched width, fixed height at bottom",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 8},
         {0, 30},
         {100, 58, 400, 30}},
        {"half the parent from the middle", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {300, 50, 200, 200}},
    };
    for (const auto& c : cases) {
        auto& rt = Element(c.what, {0, 0}, {0, 0}, &parent.gameObject());
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.sizeDelta;
        ui.UpdateLayout();
        SCOPED_TRACE(c.what);
        ExpectRect(rt.WorldRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
        EXPECT_TRUE(rt.ContainsWorldPoint(rt.WorldRect().center()));
        // One pixel left of the left edge must already miss.
        EXPECT_FALSE(rt.ContainsWorldPoint({c.expected.x - 1, c.expected.y}));
    }
}

// Offsets are distances from the anchored corners, so insets at the upper right are negative: 400
// - 10 - 30 = 360 wide and 200 - 20 - 40 = 140 high.
TEST_F(UiFixture, OffsetsMoveEdgesAndFollowScaleAndRotation)
{
    auto& parent = Element("Parent", {0, 0}, {400, 200});
    auto& rt = Element("Child", {0, 0}, {0, 0}, &parent.gameObject());
    rt.StretchToParent();
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    EXPECT_EQ(rt.offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt.offsetMax(), glm::vec2(-30, -40));
    ui.UpdateLayout();
    const Rect p = parent.WorldRect();
    ExpectRect(rt.WorldRect(), p.x + 10, p.y + 20, 360, 140);
    // Axis 0 is the width; the new size can be read at once, without another layout pass.
    rt.SetSizeWithCurrentAnchors(0, 100);
    EXPECT_FLOAT_EQ(rt.size().x, 100.0f);

    // Scale at half size on a 540 x 960 screen: pixels halve.
    ui.UpdateLayout(540, 960);
    // The parent stays centred: 270 - 200 / 2 = 170 and 480 - 100 / 2 = 430.
    ExpectRect(parent.WorldRect(), 170, 430, 200, 100);
    // A quarter turn of the parent swaps the child's extent.
    parent.transform().SetLocalEulerAngles({0, 0, 90});
    ui.UpdateLayout(540, 960);
    ExpectRect(parent.WorldRect(), 220, 380, 100, 200);
    // The first point lies only in the turned rect and the second only in the unturned one, so the
    // hit test must take the rotation into account.
    EXPECT_TRUE(parent.ContainsWorldPoint({225, 385}));
    EXPECT_FALSE(parent.ContainsWorldPoint({175, 435}));
}

TEST_F(UiFixture, SafeAreaInsetsItsElement)
{
    auto& safe = Element("Safe", {0, 0}, {10, 10});
    safe.gameObject().AddComponent<eng::SafeArea>();
    auto& child = Element("Bar", {0, 0}, {0, 100}, &safe.gameObject());
    child.anchorMin = {0, 1};
    child.anchorMax = {1, 1};
    child.pivot = {0.5f, 1};
    // The area is static, shared by all SafeArea components, and takes effect at the next layout.
    // Its top is 60 + 1780 = 1840, so the 100 high bar hung from the top edge starts at 1740.
    eng::SafeArea::screenSafeArea = {0, 60, 1080, 1780};  // a notch at the top, a bar at the bottom
    ui.UpdateLayout();
    ExpectRect(safe.WorldRect(), 0, 60, 1080, 1780);
    ExpectRect(child.WorldRect(), 0, 1740, 1080, 100);
    // A default rect makes the element fill the screen again, and keeps the insets from reaching
    // later tests in the same process.
    eng::SafeArea::screenSafeArea = {};
    ui.UpdateLayout();
    ExpectRect(safe.WorldRect(), 0, 0, 1080, 1920);
}

}  // namespace
