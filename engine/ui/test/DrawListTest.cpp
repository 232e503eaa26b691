#include "UiFixture.h"

#include "eng/render/Texture2D.h"
#include "eng/ui/CanvasGroup.h"
#include "eng/ui/Mask.h"
#include "eng/ui/RawImage.h"

namespace {

TEST_F(UiFixture, DrawListBatchesClipsAndFadesThroughGroups)
{
    auto& outer = Element("Outer", {0, 0}, {600, 600});
    outer.gameObject().AddComponent<eng::CanvasGroup>().alpha = 0.5f;
    auto& inner = Element("Inner", {0, 0}, {600, 600}, &outer.gameObject());
    inner.gameObject().AddComponent<eng::CanvasGroup>().alpha = 0.5f;
    auto& a = ImageElement("A", {-100, 0}, {100, 100}, &inner.gameObject());
    a.color = {1, 0, 0, 0.8f};
    ImageElement("B", {100, 0}, {100, 100}, &inner.gameObject());  // same (white) texture: same run
    auto& masked = ImageElement("Masked", {0, -200}, {100, 50});
    masked.gameObject().AddComponent<eng::Mask>().showMaskGraphic = false;
    auto texture = std::make_shared<eng::Texture2D>(4, 4);
    auto& raw =
        Element("Raw", {0, 0}, {300, 300}, &masked.gameObject()).gameObject().AddComponent<eng::RawImage>();
    raw.texture = texture;
    auto& hidden = ImageElement("Hidden", {0, 300}, {10, 10});
    hidden.gameObject().AddComponent<eng::CanvasGroup>().alpha = 0.0f;
    ui.UpdateLayout();

    const eng::UiMesh& list = ui.BuildDrawList();
    ASSERT_EQ(list.runs().size(),
              2u);  // A and B together; the masked raw image; the mask and Hidden draw nothing
    EXPECT_EQ(list.runs()[0].indexCount, 12u);
    EXPECT_FALSE(list.runs()[0].clipped);
    EXPECT_FLOAT_EQ(list.vertices()[0].color.a, 0.8f * 0.25f);
    EXPECT_EQ(list.vertices()[0].position, glm::vec2(540 - 150, 960 - 50));
    const auto& clippedRun = list.runs()[1];
    EXPECT_EQ(clippedRun.texture, texture.get());
    EXPECT_TRUE(clippedRun.clipped);
    ExpectRect(clippedRun.clipRect, 540 - 50, 960 - 225, 100, 50);

    // Half scale: pixels halve; storage is reused.
    ui.UpdateLayout(540, 960);
    ui.BuildDrawList();
    EXPECT_EQ(ui.drawList().vertices()[0].position, glm::vec2(270 - 75, 480 - 25));

    // World-space canvases are not in the screen list.
    canvas->renderMode = eng::CanvasRenderMode::WorldSpace;
    EXPECT_TRUE(ui.BuildDrawList().runs().empty());
}

}  // namespace
