/*
 * Checks that an inverted masked image nested in a mask is drawn just where the mask's shape is
 * not, and that an instantiated copy behaves the same. A small hole with a screen-sized image
 * inside it gives a dimmed screen with a gap.
 */
#include "game/core/InvertedMaskedImage.h"

#include "eng/render/Screen.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Mask.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace {

TEST(InvertedMaskedImageTest, DrawsOutsideItsParentMaskAlsoWhenCopied)
{
    eng::Screen::width = 200;
    eng::Screen::height = 200;
    eng::World world;
    eng::UiSystem ui;
    eng::SceneObject& canvas = eng::CreateUiObject(world, "Canvas");
    canvas.AddComponent<eng::Canvas>();
    eng::SceneObject& hole = eng::CreateUiObject(world, "Hole", &canvas.transform());
    hole.GetComponent<eng::RectTransform>()->sizeDelta = {20, 20};
    hole.AddComponent<eng::Image>();
    hole.AddComponent<eng::Mask>();
    eng::SceneObject& dim = eng::CreateUiObject(world, "Dim", &hole.transform());
    dim.GetComponent<eng::RectTransform>()->sizeDelta = {200, 200};
    dim.AddComponent<Game::UI::InvertedMaskedImage>();
    world.Instantiate(dim, &hole.transform());
    ui.UpdateLayout();

    const eng::UiMesh& list = ui.BuildDrawList();
    ASSERT_EQ(list.runs().size(), 2u);  // the hole's shape, then both dimming images in one run
    EXPECT_EQ(list.runs()[1].stencil, (eng::UiStencil{eng::OverlayStencilOp::TestOutside, 1, true}));
    EXPECT_FALSE(list.runs()[1].clipped);
    // Two quads of two triangles each: 2 * 6 = 12 indices. Sharing one run shows that the copy has
    // the same stencil state as the image it came from.
    EXPECT_EQ(list.runs()[1].indexCount, 12u);
}

}  // namespace
