#include "UiFixture.h"

#include "eng/render/Camera.h"
#include "eng/render/DrawList.h"
#include "eng/render/Mesh.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Shader.h"
#include "eng/render/Texture2D.h"
#include "eng/ui/CanvasRenderer.h"
#include "eng/ui/FontLibrary.h"
#include "eng/ui/Mask.h"
#include "eng/ui/RawImage.h"
#include "eng/ui/Text.h"
#include "eng/ui/TextRenderer.h"
#include "eng/ui/UiRenderPass.h"

#include "UiWorldMeshes.h"

namespace {

constexpr int kPanelLayer = 5;

// The fixture's canvas turned into a 400 x 300 world-space panel, 100 canvas
// units to a world unit, seen by a headless render system.
class WorldSpaceDrawTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        canvas->renderMode = eng::CanvasRenderMode::WorldSpace;
        canvas->rectTransform().sizeDelta = {400, 300};
        canvasObject->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
        canvasObject->SetLayer(kPanelLayer);
        render.SetRecording(true);
    }

    eng::Camera& AddCamera(const std::string& name, std::uint32_t mask)
    {
        eng::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition({0, 0, -10});
        auto& cam = o.AddComponent<eng::Camera>();
        cam.cullingMask = mask;
        return cam;
    }

    // One frame of the loop's drawing part.
    void Frame()
    {
        ui.UpdateLayout();
        pass.Submit();
        render.RenderFrame(world);
    }

    int DrawsOf(const std::string& camera) const
    {
        int n = 0;
        for (const auto& r : render.records()) {
            n += r.camera == camera ? 1 : 0;
        }
        return n;
    }

    eng::RenderSystem render;
    eng::UiRenderPass pass{ui, render};
};

TEST_F(WorldSpaceDrawTest, APanelIsDrawnOnlyByTheCamerasThatSeeItsLayerOneDrawPerTextureAndClip)
{
    AddCamera("Sees", 1u << kPanelLayer).depth = 0;
    AddCamera("Blind", ~(1u << kPanelLayer)).depth = 1;
    eng::Image& a = ImageElement("A", {-100, 0}, {100, 100});
    ImageElement("B", {100, 0}, {100, 100});  // same white texture: same run as A
    auto& clipper = Element("Clipper", {0, 100}, {200, 50});
    clipper.gameObject().AddComponent<eng::RectMask2D>();
    auto texture = std::make_shared<eng::Texture2D>(2, 2);
    auto& raw =
        Element("Raw", {0, 0}, {400, 400}, &clipper.gameObject()).gameObject().AddComponent<eng::RawImage>();
    raw.texture = texture;
    Frame();

    // Nothing of the world panel reaches the screen overlay.
    EXPECT_EQ(render.stats().overlayDrawCalls, 0);
    const auto* renderer = canvasObject->GetComponent<eng::CanvasRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->runCount(), 2u);
    EXPECT_EQ(DrawsOf("Sees"), 2);
    EXPECT_EQ(DrawsOf("Blind"), 0);
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(render.records()[0].instances, 1);
    EXPECT_EQ(render.records()[0].material, "UI World Default");

    // Vertices stay in canvas units and the object's scale places them; the
    // bounds span the geometry before clipping (the raw image reaches 3 units up).
    const eng::UiWorldMeshes& meshes = renderer->meshes();
    EXPECT_EQ(meshes.runTexture(1), texture.get());
    const eng::Bounds firstRun = meshes.runMesh(0).bounds();
    EXPECT_NEAR(firstRun.min().x, -150.0f, 1e-3f);
    EXPECT_NEAR(firstRun.max().x, 150.0f, 1e-3f);
    const eng::Bounds placed = renderer->bounds();
    EXPECT_NEAR(placed.min().x, -2.0f, 1e-4f);
    EXPECT_NEAR(placed.max().y, 3.0f, 1e-4f);

    // A steady panel keeps its meshes: nothing is uploaded again.
    const std::uint32_t version = meshes.runMesh(0).version();
    Frame();
    EXPECT_EQ(meshes.runMesh(0).version(), version);
    a.color = eng::Color::Red();
    Frame();
    EXPECT_NE(meshes.runMesh(0).version(), version);
    EXPECT_EQ(DrawsOf("Sees"), 2);

    // Back in screen space the panel draws over the screen instead.
    canvas->renderMode = eng::CanvasRenderMode::ScreenSpaceOverlay;
    Frame();
    EXPECT_EQ(DrawsOf("Sees"), 0);
    EXPECT_EQ(render.stats().overlayDrawCalls, 2);
}

TEST_F(WorldSpaceDrawTest, ClipRectanglesOfWorldPanelsAreInTheCanvasPlane)
{
    eng::Camera& cam = AddCamera("Sees", ~0u);
    canvasObject->transform().SetPosition({30, -7, 2});
    canvasObject->transform().SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    auto& masked = ImageElement("Masked", {50, 0}, {100, 80});
    masked.gameObject().AddComponent<eng::Mask>();
    ImageElement("Child", {0, 0}, {300, 300}, &masked.gameObject()).color = eng::Color::Red();
    ui.UpdateLayout();
    ui.BuildDrawList();

    const auto& meshes = canvasObject->GetComponent<eng::CanvasRenderer>()->meshes();
    ASSERT_EQ(meshes.runCount(), 2u);  // the mask's own graphic, then the clipped child
    eng::DrawList list;
    list.Begin(cam, cam.worldToCameraMatrix());
    meshes.Submit(list, glm::mat4(1.0f), nullptr);
    ASSERT_EQ(list.items().size(), 2u);
    EXPECT_EQ(list.items()[0].block, nullptr);
    ASSERT_NE(list.items()[1].block, nullptr);
    const eng::PropertyValue* clip = list.items()[1].block->Find(eng::Shader::PropertyToID("_ClipRect"));
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->vector.x, 0.0f, 1e-3f);
    EXPECT_NEAR(clip->vector.y, -40.0f, 1e-3f);
    EXPECT_NEAR(clip->vector.z, 100.0f, 1e-3f);
    EXPECT_NEAR(clip->vector.w, 40.0f, 1e-3f);
}

class TextRendererTest : public WorldSpaceDrawTest {
protected:
    eng::TextRenderer& AddText(const std::string& name, const std::string& text)
    {
        eng::SceneObject& o = world.CreateObject(name);
        auto& t = o.AddComponent<eng::TextRenderer>();
        t.text = text;
        return t;
    }
};

TEST_F(TextRendererTest, WorldTextSitsOnItsAnchorAndDrawsOncePerAtlas)
{
    AddCamera("Main", ~0u);
    eng::TextRenderer& centred = AddText("Centred", "Hello\nworld");
    if (centred.resolvedFont() == nullptr) {
        GTEST_SKIP() << "no default font";
    }
    eng::TextRenderer& cornered = AddText("Cornered", "Hello\nworld");
    cornered.anchor = eng::TextAnchor::LowerLeft;
    cornered.transform().SetPosition({1, 2, 0});
    eng::TextRenderer& empty = AddText("Empty", "");

    const eng::Bounds c = centred.bounds();
    ASSERT_FALSE(c.empty);
    EXPECT_NEAR(c.center.x, 0.0f, 0.1f);
    EXPECT_NEAR(c.center.y, 0.0f, 0.3f);
    const glm::vec2 size = centred.size();
    EXPECT_GT(size.y, 2.0f * 40.0f * 0.025f * 0.9f);  // two lines of one unit each (about)
    const eng::Bounds k = cornered.bounds();
    EXPECT_GE(k.min().x, 1.0f - 0.05f);
    EXPECT_GE(k.min().y, 2.0f - 0.3f);  // descenders may reach a little below
    EXPECT_TRUE(empty.bounds().empty);

    Frame();
    ASSERT_EQ(centred.meshes().runCount(), 1u);
    EXPECT_EQ(DrawsOf("Main"), 2);  // one per text; the empty one draws nothing
    EXPECT_EQ(render.stats().renderers, 2);

    // A bigger size is another atlas and a wider block; unchanged inputs keep the layout.
    const std::uint32_t version = centred.meshes().runMesh(0).version();
    Frame();
    EXPECT_EQ(centred.meshes().runMesh(0).version(), version);
    centred.fontSize = 80;
    EXPECT_GT(centred.size().x, size.x * 1.5f);
}

// An outline set after the first layout rebuilds the text: the glyphs come
// four more times beneath them, in the outline colour, one outline width
// (glyph pixels, times characterSize in the world) out along each diagonal.
TEST_F(TextRendererTest, AnOutlineDrawsBeneathTheGlyphsAndRebuildsTheText)
{
    AddCamera("Main", ~0u);
    eng::TextRenderer& text = AddText("Number", "x2");
    if (text.resolvedFont() == nullptr) {
        GTEST_SKIP() << "no default font";
    }
    text.color = eng::Color::White();
    const std::size_t plain = text.meshes().runMesh(0).vertexCount();
    const eng::Bounds before = text.bounds();
    ASSERT_GT(plain, 0u);

    const eng::Color dark = eng::Color::FromHex(0x2E3440);
    text.outlineColor = dark;
    text.outlineWidth = 4.0f;
    const eng::Mesh& mesh = text.meshes().runMesh(0);
    ASSERT_EQ(mesh.vertexCount(), plain * 5);
    for (std::size_t i = 0; i < plain * 4; ++i) {
        EXPECT_EQ(mesh.colors()[i], dark) << i;
    }
    for (std::size_t i = plain * 4; i < plain * 5; ++i) {
        EXPECT_EQ(mesh.colors()[i], eng::Color::White()) << i;
    }
    // The first outline copy of the first glyph is the glyph moved by (+4, +4) pixels.
    const glm::vec3 shift = mesh.vertices()[0] - mesh.vertices()[plain * 4];
    EXPECT_NEAR(shift.x, 4.0f, 1e-3f);
    EXPECT_NEAR(shift.y, 4.0f, 1e-3f);
    const eng::Bounds after = text.bounds();
    EXPECT_NEAR(after.size().x - before.size().x, 2.0f * 4.0f * text.characterSize, 1e-3f);
}

}  // namespace
