/*
 * Checks the way from UI layout through the draw list and the render pass to the render system's
 * overlay. UpdateLayout places the elements, Submit queues the runs and RenderFrame draws them, so
 * the test keeps that order and checks the counts between the steps.
 */
#include "UiFixture.h"

#include "eng/render/RenderSystem.h"
#include "eng/render/Sprite.h"
#include "eng/render/Texture2D.h"
#include "eng/ui/Mask.h"
#include "eng/ui/UiRenderPass.h"

namespace {

class UiRenderPassTest : public UiFixture {
protected:
    eng::RenderSystem render;
    eng::UiRenderPass pass{ui, render};
};

TEST_F(UiRenderPassTest, AMaskedPanelReachesTheRenderSystemAsClippedRuns)
{
    eng::Image& panel = ImageElement("Panel", {0, 0}, {400, 200});
    panel.gameObject().AddComponent<eng::Mask>();
    auto texture = std::make_shared<eng::Texture2D>(4, 4);
    eng::Image& icon = ImageElement("Icon", {250, 0}, {200, 100}, &panel.gameObject());
    icon.sprite = eng::Sprite::Create(texture);
    ui.UpdateLayout();
    pass.Submit();

    const eng::UiMesh& list = ui.drawList();
    ASSERT_EQ(pass.lastRunCount(), 2u);
    EXPECT_EQ(render.pendingOverlayRuns(), 2u);
    ASSERT_EQ(list.runs().size(), 2u);
    EXPECT_FALSE(list.runs()[0].clipped);
    EXPECT_TRUE(list.runs()[1].clipped);
    EXPECT_EQ(list.runs()[1].texture, texture.get());
    // The panel is centred on the 1080 x 1920 screen: 540 - 200 = 340 and 960 - 100 = 860. The
    // icon spans x 690 to 890, so the mask cuts it at 740.
    ExpectRect(list.runs()[1].clipRect, 340, 860, 400, 200);

    render.RenderFrame(world);
    EXPECT_EQ(render.stats().overlayDrawCalls, 2);
    EXPECT_EQ(render.stats().overlayTriangles, 4);

    // Hidden UI submits nothing, and the next frame draws no stale overlay.
    canvasObject->SetActive(false);
    pass.Submit();
    EXPECT_EQ(pass.lastRunCount(), 0u);
    render.RenderFrame(world);
    EXPECT_EQ(render.stats().overlayDrawCalls, 0);
}

}  // namespace
