/*
 * Builds element trees on the fixture's 1080 x 1920 canvas, lays them out, and checks the draw
 * list run by run: texture batching, colour, clip rectangle and stencil step. Each test changes
 * the tree, calls UpdateLayout and then BuildDrawList, since run positions come from the last
 * layout. The expected runs stand in draw order, so adding or moving an element shifts the indices
 * after it. The shape mask test also raycasts, to tie hit testing to the same masks.
 */
#include "UiFixture.h"

#include "eng/render/Texture2D.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Mask.h"
#include "eng/ui/RawImage.h"

namespace {

TEST_F(UiFixture, DrawListBatchesClipsAndFadesThroughGroups)
{
    auto& outer = Element("Outer", {0, 0}, {600, 600});
    // Nested groups multiply: A's own 0.8 times 0.5 times 0.5 gives the 0.2 expected of its
    // vertices.
    outer.gameObject().AddComponent<eng::CanvasGroup>().alpha = 0.5f;
    auto& inner = Element("Inner", {0, 0}, {600, 600}, &outer.gameObject());
    inner.gameObject().AddComponent<eng::CanvasGroup>().alpha = 0.5f;
    auto& a = ImageElement("A", {-100, 0}, {100, 100}, &inner.gameObject());
    a.color = {1, 0, 0, 0.8f};
    ImageElement("B", {100, 0}, {100, 100}, &inner.gameObject());  // same (white) texture: same run
    auto& masked = ImageElement("Masked", {0, -200}, {100, 50});
    // The graphic is not shown, yet the mask still needs a run to write its shape into the
    // stencil; that run carries false as its last stencil field.
    masked.gameObject().AddComponent<eng::Mask>().showMaskGraphic = false;
    auto texture = std::make_shared<eng::Texture2D>(4, 4);
    // Larger than the mask on both axes, so the clip rectangle checked below can only be the
    // mask's.
    auto& raw =
        Element("Raw", {0, 0}, {300, 300}, &masked.gameObject()).gameObject().AddComponent<eng::RawImage>();
    raw.texture = texture;
    auto& hidden = ImageElement("Hidden", {0, 300}, {10, 10});
    hidden.gameObject().AddComponent<eng::CanvasGroup>().alpha = 0.0f;
    ui.UpdateLayout();

    const eng::UiMesh& list = ui.BuildDrawList();
    // A and B together; the mask's unseen shape; the masked raw image;
    // Hidden draws nothing, and nothing after the mask needs it undone.
    ASSERT_EQ(list.runs().size(), 3u);
    // Two quads of six indices each: A and B share one run because texture, clip and stencil all
    // match.
    EXPECT_EQ(list.runs()[0].indexCount, 12u);
    EXPECT_FALSE(list.runs()[0].clipped);
    EXPECT_EQ(list.runs()[0].stencil, eng::UiStencil{});
    EXPECT_FLOAT_EQ(list.vertices()[0].color.a, 0.8f * 0.25f);
    // A's centre is (440, 960) and its half size 50, so the first vertex is its lower-left corner
    // at (390, 910).
    EXPECT_EQ(list.vertices()[0].position, glm::vec2(540 - 150, 960 - 50));
    const eng::UiStencil shape{eng::OverlayStencilOp::Push, 1, false};
    EXPECT_EQ(list.runs()[1].stencil, shape);
    const auto& clippedRun = list.runs()[2];
    EXPECT_EQ(clippedRun.texture, texture.get());
    EXPECT_TRUE(clippedRun.clipped);
    // Masked is centred on (540, 760) and is 100 x 50, so the clip starts at (490, 735).
    ExpectRect(clippedRun.clipRect, 540 - 50, 960 - 225, 100, 50);
    const eng::UiStencil inside{eng::OverlayStencilOp::Test, 1, true};
    EXPECT_EQ(clippedRun.stencil, inside);

    // Half scale: pixels halve; storage is reused.
    ui.UpdateLayout(540, 960);
    ui.BuildDrawList();
    // The same corner at half the screen size: (390, 910) becomes (195, 455).
    EXPECT_EQ(ui.drawList().vertices()[0].position, glm::vec2(270 - 75, 480 - 25));

    // World-space canvases are not in the screen list.
    canvas->renderMode = eng::CanvasRenderMode::WorldSpace;
    EXPECT_TRUE(ui.BuildDrawList().runs().empty());
}

// A mask's Push raises the stencil level by one and its children test that level. A Pop lowers it
// again, and is expected only where a later run needs the lower level.
TEST_F(UiFixture, ShapeMasksNestThroughTheStencilAndUndoThemselvesOnlyWhenSomethingLaterLooks)
{
    auto& outer = ImageElement("Outer", {0, 0}, {400, 400});
    outer.gameObject().AddComponent<eng::Mask>();
    auto& inner = ImageElement("Inner", {0, 0}, {200, 200}, &outer.gameObject());
    inner.gameObject().AddComponent<eng::Mask>();
    ImageElement("Deep", {0, 0}, {300, 300}, &inner.gameObject());
    // A rect mask clips by scissor alone: its child keeps the stencil of the mask above.
    auto& rect = Element("Rect", {0, 0}, {100, 100}, &outer.gameObject());
    rect.gameObject().AddComponent<eng::RectMask2D>();
    ImageElement("InRect", {0, 0}, {300, 300}, &rect.gameObject());
    // Later spans 450 to 550 above the centre, clear of Outer's 200, yet Outer is still undone for
    // it: the undo follows draw order, not overlap.
    auto& later = ImageElement("Later", {0, 500}, {100, 100});
    later.gameObject().AddComponent<eng::Mask>();
    ImageElement("LaterChild", {0, 0}, {300, 300}, &later.gameObject());
    ui.UpdateLayout();

    using Op = eng::OverlayStencilOp;
    const std::vector<eng::UiStencil> expected{
        {Op::Push, 1, true},  // Outer
        {Op::Push, 2, true},  // Inner
        {Op::Test, 2, true},  // Deep
        {Op::Pop, 2, false},  // Inner undone: InRect tests 1 there
        {Op::Test, 1, true},  // InRect
        {Op::Pop, 1, false},  // Outer undone: Later's shape needs 0 there
        {Op::Push, 1, true},  // Later
        {Op::Test, 1, true},  // LaterChild; Later is never undone
    };
    const eng::UiMesh& list = ui.BuildDrawList();
    // Fatal on a mismatch, because the loop below indexes the runs by the size of the expected
    // list.
    ASSERT_EQ(list.runs().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.runs()[i].stencil, expected[i]) << "run " << i;
    }
    EXPECT_TRUE(list.runs()[4].clipped);
    // Run 4 is InRect, 300 x 300 but cut to Rect's 100 x 100 around the centre.
    ExpectRect(list.runs()[4].clipRect, 540 - 50, 960 - 50, 100, 100);

    // Hit tests follow the mask's rectangle in its own plane, rotated too.
    outer.transform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    ui.UpdateLayout();
    eng::UiRaycastHit hit;
    // Turned back by 45 degrees, (180, 180) lies about 255 from the centre along one axis, past
    // Outer's half size of 200. The turned square's upright bounds reach about 283, so a test
    // against those alone would wrongly hit.
    EXPECT_FALSE(
        ui.Raycast({540 + 180, 960 + 180}, hit));  // inside the outer's bounds, outside its turned square
    // Turned back, (130, 0) becomes about (92, -92): inside Inner's half size of 100, which an
    // unturned test would miss, and outside Rect's 50, so InRect does not take the hit from Deep.
    ASSERT_TRUE(ui.Raycast({540 + 130, 960}, hit));
    EXPECT_EQ(hit.graphic->gameObject().name(), "Deep");
}

// An inverted graphic draws where its nearest shape mask is not. It must therefore escape that
// mask's bounds while still obeying every clip further up.
TEST_F(UiFixture, InvertedGraphicsTestOutsideTheirNearestShapeMaskAndSkipOnlyItsBounds)
{
    auto& outer = ImageElement("Outer", {0, 0}, {400, 400});
    outer.gameObject().AddComponent<eng::Mask>();
    auto& inner = ImageElement("Inner", {0, 0}, {200, 200}, &outer.gameObject());
    inner.gameObject().AddComponent<eng::Mask>();
    // Hole's nearest mask is Inner, so it drops Inner's 200 x 200 bounds but stays within Outer's
    // 400 x 400.
    ImageElement("Hole", {0, 0}, {600, 600}, &inner.gameObject()).maskInverted = true;
    auto& rect = Element("Rect", {0, 0}, {100, 100}, &inner.gameObject());
    rect.gameObject().AddComponent<eng::RectMask2D>();
    // The rect mask lies between InRect and Inner, so its 100 x 100 clip still holds; inversion
    // lifts the shape mask's bounds only.
    ImageElement("InRect", {0, 0}, {600, 600}, &rect.gameObject()).maskInverted = true;
    auto& lone = ImageElement("Lone", {0, 600}, {100, 100});
    lone.gameObject().AddComponent<eng::Mask>();
    // Lone has no mask above it, so its inverted child ends up with no clip at all.
    ImageElement("LoneHole", {0, 0}, {600, 600}, &lone.gameObject()).maskInverted = true;
    // A collapsed mask clips away what it holds, not what is drawn outside it.
    auto& gone = ImageElement("Gone", {0, -300}, {0, 0});
    gone.gameObject().AddComponent<eng::Mask>();
    ImageElement("GoneChild", {0, 0}, {600, 600}, &gone.gameObject());
    // Beside GoneChild, which must leave no run, this one keeps its run: outside an empty shape is
    // everywhere.
    ImageElement("GoneHole", {0, 0}, {600, 600}, &gone.gameObject()).maskInverted = true;
    ImageElement("Free", {0, -600}, {100, 100}).maskInverted = true;
    ui.UpdateLayout();

    using Op = eng::OverlayStencilOp;
    // The clip is compared only when clipped is true, so unclipped rows leave it empty.
    struct Expected {
        eng::UiStencil stencil;
        bool clipped;
        eng::Rect clip;
    };
    const eng::Rect outerRect{540 - 200, 960 - 200, 400, 400};
    // Lone is undone because Gone's Push needs level 0 again. Gone itself is not undone before
    // Free, which has no mask to test against.
    const std::vector<Expected> expected{
        {{Op::Push, 1, true}, false, {}},                                    // Outer
        {{Op::Push, 2, true}, true, outerRect},                              // Inner
        {{Op::TestOutside, 2, true}, true, outerRect},                       // Hole
        {{Op::TestOutside, 2, true}, true, {540 - 50, 960 - 50, 100, 100}},  // InRect
        {{Op::Pop, 2, false}, true, outerRect},                              // Inner undone
        {{Op::Pop, 1, false}, false, {}},                                    // Outer undone
        {{Op::Push, 1, true}, false, {}},                                    // Lone
        {{Op::TestOutside, 1, true}, false, {}},                             // LoneHole
        {{Op::Pop, 1, false}, false, {}},                                    // Lone undone
        {{Op::Push, 1, true}, false, {}},                                    // Gone
        {{Op::TestOutside, 1, true}, false, {}},                             // GoneHole
        {{Op::Test, 0, true}, false, {}},                                    // Free: no mask to be outside of
    };
    const eng::UiMesh& list = ui.BuildDrawList();
    ASSERT_EQ(list.runs().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& run = list.runs()[i];
        EXPECT_EQ(run.stencil, expected[i].stencil) << "run " << i;
        EXPECT_EQ(run.clipped, expected[i].clipped) << "run " << i;
        // Both sides must be clipped before the rectangles mean anything; a disagreement has
        // already been reported by the check above.
        if (run.clipped && expected[i].clipped) {
            const eng::Rect& r = expected[i].clip;
            ExpectRect(run.clipRect, r.x, r.y, r.width, r.height);
        }
    }
}

}  // namespace
